/*
 * Gathers a model's three settings into one source value with the digest in lower case, and passes
 * on the aligner address only when it has the shape of a URL.
 */
#include "speech/models/ModelSettings.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cctype>

namespace qc::speech {

namespace {

template <typename Url, typename Digest, typename Bytes>
ModelFileSource sourceFrom(const Url& url, const Digest& digest, const Bytes& bytes)
{
    auto& store = SettingsStore::application();
    ModelFileSource out{store.get(url), store.get(digest), store.get(bytes)};
    // A digest stored as "AB12" comes out as "ab12"; its length is not checked here.
    std::transform(out.sha256.begin(), out.sha256.end(), out.sha256.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

ModelFileSource whisperSource()
{
    return sourceFrom(whisperModelURLSetting, whisperModelDigestSetting, whisperModelBytesSetting);
}

ModelFileSource parakeetSource()
{
    return sourceFrom(parakeetModelURLSetting, parakeetModelDigestSetting, parakeetModelBytesSetting);
}

std::optional<std::string> alignerDownloadBase()
{
    std::string base = SettingsStore::application().get(alignerModelsURLSetting);
    // Only the presence of "://" is tested: "models/aligners" gives none.
    if (base.empty() || base.find("://") == std::string::npos)
        return std::nullopt;
    return base;
}

} // namespace qc::speech
