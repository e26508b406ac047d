#pragma once

#include <QRectF>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace qc::shell {

// "quellcast://stop": ends the running take and saves it.
struct StopCommand {};

// "quellcast://record?x=..&y=..&w=..&h=..[&window=..][&folder=..][&name=..][&countdown=..]":
// records an area of the screen, given in global screen coordinates.
struct RecordCommand {
    QRectF area;
    std::optional<std::string> window;          // text naming the window that holds the area
    std::optional<std::filesystem::path> folder; // absolute, "~" already expanded
    std::optional<std::string> name;             // may be empty
    std::optional<int> countdown;
};

// A command of the scheme that cannot be carried out as given; `log` is the line to write.
struct RefusedCommand {
    std::string log;
};

using RemoteCommand = std::variant<StopCommand, RecordCommand, RefusedCommand>;

// Reads a URL of the "quellcast" scheme. Any local program can hand one in, so every parameter
// is checked before anything changes: coordinates must be finite numbers with a positive width
// and height, the folder an absolute path without NUL, the name free of control characters.
// None when the URL is no command (no host, or a host that is not "record" or "stop").
std::optional<RemoteCommand> parseRemote(const QUrl& url, const std::filesystem::path& home);

} // namespace qc::shell
