#pragma once

#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The wire format of the setup link, through which the agent server asks the running
// application about its recording setup. The server sends a session-bus signal carrying the
// path of the executable that should answer and a "quellcast://<question>?...&reply=<path>&id=<uuid>"
// link; the application writes its JSON answer to the reply file, and the server polls for it.
// Both ends use these definitions.
namespace qc::setuplink {

// The signal: on this object path and interface, member `signalName`, with two string
// arguments: the answering executable's path, then the link.
inline constexpr std::string_view objectPath = "/com/tarnwell/quellcast";
inline constexpr std::string_view interfaceName = "com.tarnwell.quellcast";
inline constexpr std::string_view signalName = "setup";

inline constexpr std::string_view scheme = "quellcast";

// The questions: the link's host.
inline constexpr std::string_view setupStatus = "setup-status";
inline constexpr std::string_view setup = "setup";
inline constexpr std::string_view permissions = "permissions";

// The query items that carry the reply file's path and the request's id; they come last.
inline constexpr std::string_view replyItem = "reply";
inline constexpr std::string_view idItem = "id";

struct Request {
    std::string question;
    // Name and value pairs, sent in this order before "reply" and "id".
    std::vector<std::pair<std::string, std::string>> parameters;
    std::filesystem::path replyFile;
    Uuid id;

    // The link's text, every name and value percent-encoded so that `parse` gives back exactly
    // what was put in.
    std::string link() const;
    // A link in this form, or none when it is not one (another scheme, no question, no reply
    // path or no valid id).
    static std::optional<Request> parse(std::string_view link);

    bool operator==(const Request&) const = default;
};

// The folder reply files go to: $XDG_RUNTIME_DIR, private to the user, when it names a folder;
// else the system's temporary folder. Read from the environment on each call. Any thread.
std::filesystem::path replyFolder();
// A fresh reply file: "quellcast-setup-<uuid>.json" in the reply folder.
std::filesystem::path newReplyFile();
// Whether `path` can be a reply file: directly inside the reply folder, with a name of the
// form above. The application writes nowhere else.
bool isReplyFile(const std::filesystem::path& path);

// The answer in a reply file's bytes: a JSON object, else none (not written yet, half written,
// or not an object).
std::optional<nlohmann::json> parseAnswer(std::string_view bytes);

} // namespace qc::setuplink
