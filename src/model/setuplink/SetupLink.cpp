/*
 * Builds and reads the setup link, and names and recognises the file its answer goes to.
 * `Request::link` and `Request::parse` mirror each other through one pair of percent-coding
 * helpers, and `newReplyFile` and `isReplyFile` share one folder, prefix and suffix, so a change
 * on one side needs its match on the other. The folder is looked up on each call, so a path made
 * under one environment is refused under another that names a different folder.
 */
#include "model/setuplink/SetupLink.h"

#include "base/folders/StandardLocations.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace qc::setuplink {
namespace {

constexpr std::string_view replyPrefix = "quellcast-setup-";
constexpr std::string_view replySuffix = ".json";

std::string encoded(std::string_view text)
{
    // Separators in the text are encoded too: "a&b=c" becomes "a%26b%3Dc", which `parse` cannot
    // mistake for two items.
    return QByteArray::fromRawData(text.data(), qsizetype(text.size())).toPercentEncoding().toStdString();
}

std::string decoded(std::string_view text)
{
    return QByteArray::fromPercentEncoding(QByteArray(text.data(), qsizetype(text.size()))).toStdString();
}

} // namespace

std::string Request::link() const
{
    std::string text = std::string(scheme) + "://" + encoded(question) + "?";
    for (const auto& [name, value] : parameters)
        text += encoded(name) + "=" + encoded(value) + "&";
    text += std::string(replyItem) + "=" + encoded(replyFile.string()) + "&" + std::string(idItem) + "=" + id.string();
    return text;
}

std::optional<Request> Request::parse(std::string_view link)
{
    const std::string prefix = std::string(scheme) + "://";
    if (!link.starts_with(prefix))
        return std::nullopt;
    link.remove_prefix(prefix.size());
    const std::size_t mark = link.find('?');
    Request request;
    request.question = decoded(link.substr(0, mark));
    // Without a "?" `mark` is npos; leaving here keeps `mark + 1` below from wrapping to 0 and
    // reading the question as the query.
    if (request.question.empty() || mark == std::string_view::npos)
        return std::nullopt;

    std::optional<Uuid> id;
    std::string_view query = link.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view item = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value. An
        // item without "=" has an empty value, and a repeated reply or id item replaces the
        // earlier one.
        const std::size_t equals = item.find('=');
        const std::string name = decoded(item.substr(0, equals));
        const std::string value = equals == std::string_view::npos ? std::string{} : decoded(item.substr(equals + 1));
        if (name == replyItem)
            request.replyFile = value;
        else if (name == idItem)
            id = Uuid::parse(value);
        else if (!name.empty())
            request.parameters.emplace_back(name, value);
    }
    if (request.replyFile.empty() || !id)
        return std::nullopt;
    request.id = *id;
    return request;
}

std::filesystem::path replyFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        // The error code overload does not throw; a failed lookup counts as no folder.
        std::error_code error;
        if (std::filesystem::is_directory(runtime, error))
            return runtime;
    }
    return files::temporaryFolder();
}

std::filesystem::path newReplyFile()
{
    return replyFolder() / (std::string(replyPrefix) + Uuid::make().string() + std::string(replySuffix));
}

bool isReplyFile(const std::filesystem::path& path)
{
    // Paths are compared as written, not resolved, so one that goes through "sub/.." is refused
    // even if it leads back to this folder.
    if (path.parent_path() != replyFolder())
        return false;
    const std::string name = path.filename().string();
    if (!name.starts_with(replyPrefix) || !name.ends_with(replySuffix))
        return false;
    // The prefix holds no ".", so it cannot overlap the suffix and the subtraction cannot wrap.
    const std::string_view middle =
        std::string_view(name).substr(replyPrefix.size(), name.size() - replyPrefix.size() - replySuffix.size());
    return Uuid::parse(middle).has_value();
}

std::optional<nlohmann::json> parseAnswer(std::string_view bytes)
{
    // With exceptions off, malformed text gives a discarded value, which is not an object either.
    nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (!parsed.is_object())
        return std::nullopt;
    return parsed;
}

} // namespace qc::setuplink
