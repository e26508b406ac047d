#include "speech/models/ModelSettings.h"

#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cctype>

namespace qc::speech {

WhisperSource whisperSource()
{
    auto& store = SettingsStore::application();
    WhisperSource out{store.get(whisperModelURLSetting), store.get(whisperModelDigestSetting),
                      store.get(whisperModelBytesSetting)};
    std::transform(out.sha256.begin(), out.sha256.end(), out.sha256.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::optional<std::string> alignerDownloadBase()
{
    std::string base = SettingsStore::application().get(alignerModelsURLSetting);
    if (base.empty() || base.find("://") == std::string::npos)
        return std::nullopt;
    return base;
}

} // namespace qc::speech
