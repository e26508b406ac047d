/*
 * Finds the agent programs' settings files and reads, adds or removes this program's server entry
 * and tool permission in them. An edit loads the whole file, copies it to a backup, changes its
 * own part in memory and writes everything back through writeAtomically; a missing file starts out
 * empty. A file that exists but can't be read is left alone, so the read has to come before the
 * backup and the write. The JSON type keeps members in the order they were read, so an edit
 * doesn't reshuffle the user's file.
 */
#include "agentsetup/AgentConfigFiles.h"

#include "agentsetup/CodexConfig.h"
#include "base/log/Log.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/ReadFile.h"
#include "base/folders/StandardLocations.h"

#include <QString>

#include <cstdlib>

namespace qc::agent::config_files {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* serverKey = "quellcast";
constexpr const char* toolEntry = "mcp__quellcast";

// Takes the variable only when it holds an absolute path; an unset, empty or relative value gives
// the fallback. With XDG_CONFIG_HOME=/data/cfg the desktop folder is /data/cfg/Claude, with a bare
// cfg it is .config/Claude in the home folder.
fs::path absoluteFolderFrom(const char* variable, const fs::path& fallback)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return fallback;
}

// The file parsed as a JSON object; none when it is missing, unreadable, not JSON or not an
// object.
std::optional<Json> readObject(const fs::path& file)
{
    auto text = files::readFile(file, 64u << 20);
    if (!text)
        return std::nullopt;
    // The false turns exceptions off: broken JSON comes back as a discarded value, tested next.
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// Keeps the file as it was before our first change, beside it; a failed copy is ignored.
void keepBackup(const fs::path& file, const char* backupName)
{
    std::error_code ignored;
    // skip_existing keeps the first copy; a later edit would otherwise replace it with a file that
    // already holds our entry.
    fs::copy_file(file, file.parent_path() / backupName, fs::copy_options::skip_existing, ignored);
}

// Decoding puts U+FFFD in place of malformed bytes, so text that isn't valid UTF-8 comes back
// different from what went in.
bool isUtf8(const std::string& text)
{
    return QString::fromUtf8(text).toUtf8().toStdString() == text;
}

// The real file behind our own, known path: a linked file stays linked.
fs::path resolved(const fs::path& file)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(file, error);
    return error ? file : real;
}

Result<void, std::string> makeFolder(const fs::path& file)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return fail("Couldn't create the folder " + file.parent_path().string() + ": " + error.message() + ".");
    return {};
}

} // namespace

fs::path desktopFolder()
{
    return absoluteFolderFrom("XDG_CONFIG_HOME", files::homeFolder() / ".config") / "Claude";
}

fs::path desktopConfig() { return desktopFolder() / "claude_desktop_config.json"; }

fs::path codeUserFile() { return files::homeFolder() / ".claude.json"; }

fs::path codeSettings() { return files::homeFolder() / ".claude" / "settings.json"; }

fs::path codexConfig() { return absoluteFolderFrom("CODEX_HOME", files::homeFolder() / ".codex") / "config.toml"; }

// The entry may be of any JSON type; serverCommand checks that it is an object before looking
// inside.
std::optional<Json> serverEntry(const fs::path& file)
{
    const auto object = readObject(file);
    if (!object)
        return std::nullopt;
    const auto servers = object->find("mcpServers");
    if (servers == object->end() || !servers->is_object())
        return std::nullopt;
    const auto entry = servers->find(serverKey);
    if (entry == servers->end())
        return std::nullopt;
    return *entry;
}

std::optional<std::string> serverCommand(const fs::path& file)
{
    const auto entry = serverEntry(file);
    if (!entry || !entry->is_object())
        return std::nullopt;
    const auto command = entry->find("command");
    if (command == entry->end() || !command->is_string())
        return std::nullopt;
    return command->get<std::string>();
}

Result<void, std::string> editDesktopConfig(const std::optional<std::string>& executable)
{
    const fs::path file = desktopConfig();
    Json object = Json::object();
    std::error_code error;
    // symlink_status doesn't follow a link, so one whose target is gone still counts as present
    // and goes to the read below instead of being taken for a missing file.
    if (fs::exists(fs::symlink_status(file, error))) {
        auto read = readObject(file);
        if (!read)
            return fail(std::string("Claude Desktop's settings file couldn't be read, so it was left alone."));
        object = std::move(*read);
        keepBackup(file, "claude_desktop_config.before-quellcast.json");
    } else if (auto made = makeFolder(file); !made) {
        return made;
    }
    Json servers = object.contains("mcpServers") && object["mcpServers"].is_object() ? object["mcpServers"]
                                                                                      : Json::object();
    // An existing entry is replaced whole, including members added to it by hand. Without an
    // executable it is erased, and erasing an absent key changes nothing.
    if (executable)
        servers[serverKey] = Json{{"command", *executable}, {"args", Json::array({"--mcp"})}};
    else
        servers.erase(serverKey);
    object["mcpServers"] = std::move(servers);
    return files::writeAtomically(file, object.dump(2) + "\n");
}

bool codeToolsAllowed()
{
    const auto object = readObject(codeSettings());
    if (!object)
        return false;
    const auto permissions = object->find("permissions");
    if (permissions == object->end() || !permissions->is_object())
        return false;
    const auto allow = permissions->find("allow");
    if (allow == permissions->end() || !allow->is_array())
        return false;
    // All rules are checked first because get<std::string>() throws on any other type. A single
    // rule that isn't a string makes the answer false, even when our entry is in the list.
    for (const Json& rule : *allow) {
        if (!rule.is_string())
            return false;
    }
    for (const Json& rule : *allow)
        if (rule.get<std::string>() == toolEntry)
            return true;
    return false;
}

void allowCodeTools(bool allow)
{
    const fs::path file = resolved(codeSettings());
    Json object = Json::object();
    std::error_code error;
    const bool exists = fs::exists(file, error);
    if (exists) {
        auto read = readObject(file);
        if (!read) {
            Log::write("claude: ~/.claude/settings.json isn't plain JSON, tools left to ask");
            return;
        }
        object = std::move(*read);
        keepBackup(file, "settings.before-quellcast.json");
    } else if (!allow) {
        // No file means no permission to take back, so none is created.
        return;
    }
    Json permissions = object.contains("permissions") && object["permissions"].is_object() ? object["permissions"]
                                                                                            : Json::object();
    Json rules = Json::array();
    if (permissions.contains("allow") && permissions["allow"].is_array()) {
        // Our entry is dropped here and, when allowed, put back at the end, so repeated calls
        // never pile it up: A, mcp__quellcast, B becomes A, B, mcp__quellcast. Other rules, even
        // ones that aren't strings, keep their order.
        for (const Json& rule : permissions["allow"])
            if (!(rule.is_string() && rule.get<std::string>() == toolEntry))
                rules.push_back(rule);
    }
    if (allow)
        rules.push_back(toolEntry);
    permissions["allow"] = std::move(rules);
    object["permissions"] = std::move(permissions);
    auto written = makeFolder(file);
    if (written)
        written = files::writeAtomically(file, object.dump(2) + "\n");
    if (!written)
        Log::write("claude: couldn't update ~/.claude/settings.json: " + written.error());
}

std::optional<std::vector<std::string>> codexLines()
{
    auto text = files::readFile(codexConfig(), 16u << 20);
    // Text that isn't UTF-8 counts as unreadable, so editCodexConfig refuses the file rather than
    // rewriting it.
    if (!text || !isUtf8(*text))
        return std::nullopt;
    return codex::splitLines(*text);
}

Result<void, std::string> editCodexConfig(const std::optional<std::string>& executable)
{
    const fs::path file = resolved(codexConfig());
    std::vector<std::string> lines;
    std::error_code error;
    if (fs::exists(file, error)) {
        auto read = codexLines();
        if (!read)
            return fail(std::string("Codex's settings file couldn't be read, so it was left alone."));
        lines = std::move(*read);
        keepBackup(file, "config.before-quellcast.toml");
    } else if (auto made = makeFolder(file); !made) {
        return made;
    }
    std::string text;
    // Each line gets a "\n", so the last one ends with it even if it didn't before.
    for (const std::string& line : codex::withSection(lines, executable))
        text += line + "\n";
    return files::writeAtomically(file, text);
}

} // namespace qc::agent::config_files
