/*
 * Turns a URL into a command chosen by its host: "stop", "record", or none for another host. A
 * record request is checked in steps, the four numbers first, then the window, folder and name,
 * and the first bad value ends it with a RefusedCommand that gives the reason and the whole URL.
 * Only a request that passes them all becomes a RecordCommand.
 */
#include "shell/app/RemoteCommand.h"

#include "model/package/RecordingsFolder.h"

#include <QUrlQuery>

#include <charconv>
#include <cmath>
#include <map>

namespace qc::shell {

namespace {

// A leading plus sign, which the conversion itself does not take; false for a second sign.
bool dropPlus(std::string_view& view)
{
    if (view.starts_with('+')) {
        view.remove_prefix(1);
        // "+5" goes on as "5", but "+-5" is turned down here, because the conversion would read
        // the remaining "-5" as a valid number.
        if (view.starts_with('+') || view.starts_with('-'))
            return false;
    }
    return !view.empty();
}

// The whole text as a number: optional sign, digits, point, exponent; nothing else, no blanks.
template <class Number>
std::optional<Number> wholeNumber(const std::string& text)
{
    std::string_view view = text;
    if (!dropPlus(view))
        return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The conversion stops at the first character it can't use and still succeeds, so "12px" would
    // pass as 12 without the check that it reached the end.
    if (error != std::errc() || end != view.data() + view.size())
        return std::nullopt;
    return value;
}

bool hasControlCharacter(const std::string& text)
{
    // Unsigned, because where char is signed the bytes of non-ASCII UTF-8 text would be negative
    // and count as below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

std::map<std::string, std::string> parameters(const QUrl& url)
{
    std::map<std::string, std::string> result;
    // A plus sign stays a plus sign; the last of repeated names wins.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    // Names and values are decoded after the query is split, so "%26" in a value becomes "&"
    // without ending that value.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        result[name.toStdString()] = value.toStdString();
    return result;
}

std::optional<std::string> nonEmpty(const std::map<std::string, std::string>& items, const std::string& name)
{
    const auto found = items.find(name);
    if (found == items.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

} // namespace

std::optional<RemoteCommand> parseRemote(const QUrl& url, const std::filesystem::path& home)
{
    const std::string command = url.host().toLower().toStdString();
    if (command == "stop")
        return StopCommand{};
    if (command != "record")
        return std::nullopt;

    const auto items = parameters(url);
    // Kept encoded, so a line break in a refused value shows up in the message as "%0A".
    const std::string whole = url.toString(QUrl::FullyEncoded).toStdString();
    double edges[4] = {};
    const char* names[4] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
        const auto found = items.find(names[i]);
        const auto number = found == items.end() ? std::nullopt : wholeNumber<double>(found->second);
        if (!number)
            return RefusedCommand{"remote: record ignored, it needs x, y, w and h: " + whole};
        // The conversion accepts "inf" and "nan", so they have to be caught here; a NaN would also
        // slip past the size comparison. Negative x and y are allowed, down to -1e7.
        if (!std::isfinite(*number) || std::fabs(*number) > 1e7)
            return RefusedCommand{"remote: record ignored, x, y, w and h must be finite screen coordinates: " + whole};
        edges[i] = *number;
    }
    // Both numbers are known to be finite by now, so this comparison settles the size: w = 0 is
    // refused, w = 0.5 passes.
    if (edges[2] <= 0 || edges[3] <= 0)
        return RefusedCommand{"remote: record ignored, w and h must be above zero: " + whole};

    RecordCommand record;
    record.area = QRectF(edges[0], edges[1], edges[2], edges[3]);
    record.window = nonEmpty(items, "window");
    if (record.window && hasControlCharacter(*record.window))
        return RefusedCommand{"remote: record ignored, the window text holds control characters: " + whole};
    if (auto folder = nonEmpty(items, "folder")) {
        if (folder->find('\0') != std::string::npos || hasControlCharacter(*folder))
            return RefusedCommand{"remote: record ignored, the folder holds control characters: " + whole};
        std::filesystem::path path = *folder;
        // Only the plain "~" and "~/" forms are expanded: "~/Takes" becomes "Takes" under `home`,
        // while "~other" stays relative and is refused below.
        if (*folder == "~")
            path = home;
        else if (folder->starts_with("~/"))
            path = home / folder->substr(2);
        if (!path.is_absolute())
            return RefusedCommand{"remote: record ignored, the folder must be an absolute path: " + whole};
        record.folder = RecordingsFolder::standardized(path);
    }
    // Unlike the window and folder, where an empty value counts as absent, an empty name that is
    // present is kept as empty.
    if (const auto found = items.find("name"); found != items.end()) {
        if (hasControlCharacter(found->second))
            return RefusedCommand{"remote: record ignored, the name holds control characters: " + whole};
        record.name = found->second;
    }
    // A countdown that isn't a whole number in int's range, such as "3s" or "2.5", gives none and
    // doesn't refuse the recording; "+3" gives 3.
    if (const auto found = items.find("countdown"); found != items.end())
        record.countdown = wholeNumber<int>(found->second);
    return record;
}

} // namespace qc::shell
