/*
 * Replaces home folders and recording names in text, and applies this to JSON by rebuilding
 * objects and arrays recursively around their scrubbed strings.
 */
#include "services/crash/CrashScrub.h"

#include "base/folders/StandardLocations.h"

#include <QRegularExpression>
#include <QString>

namespace qc::crash {
namespace {

const QRegularExpression& homePattern()
{
    // "/home/user1/a" becomes "~/a". "/root" must be followed by a slash, quote, space or the end,
    // so "/rootfs" stays.
    static const QRegularExpression pattern(R"((?:/Users/|/home/)[^/"\s]+|/root(?=/|"|\s|$))");
    return pattern;
}

const QRegularExpression& recordingPattern()
{
    // Spaces belong to the name: "/a/My talk.quellcast/b" becomes "/a/<recording>/b".
    static const QRegularExpression pattern(R"((?<=/)[^/"]+\.(?:quellcast|ferrowind)(?=/|"|$))");
    return pattern;
}

} // namespace

std::string scrub(std::string_view text)
{
    if (text.find('/') == std::string_view::npos)
        return std::string(text);
    QString result = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QString home = QString::fromStdString(files::homeFolder().string());
    // Replacing a home of "/" would turn every slash into "~". This step also covers homes outside
    // the folders homePattern() knows.
    if (home.size() > 1)
        result.replace(home, "~");
    result.replace(homePattern(), "~");
    result.replace(recordingPattern(), "<recording>");
    return result.toStdString();
}

nlohmann::json scrub(const nlohmann::json& value)
{
    if (value.is_string())
        return scrub(std::string_view(value.get_ref<const std::string&>()));
    if (value.is_object()) {
        nlohmann::json result = nlohmann::json::object();
        for (const auto& [key, item] : value.items())
            result[key] = scrub(item);
        return result;
    }
    if (value.is_array()) {
        nlohmann::json result = nlohmann::json::array();
        for (const auto& item : value)
            result.push_back(scrub(item));
        return result;
    }
    return value;
}

} // namespace qc::crash
