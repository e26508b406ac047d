#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qc::agent {

// Where the agent applications keep their settings on this desktop, and the careful editing of
// those files: a file is understood before it is changed and left alone when it is not, a copy
// of it is kept beside it before our first change, every key we do not own stays as it was, and
// the new content replaces the file atomically. Every location is worked out from the
// environment at each call. Blocking: never on the main thread.
namespace config_files {

// $XDG_CONFIG_HOME/Claude (~/.config/Claude), the folder Claude Desktop keeps its settings in.
std::filesystem::path desktopFolder();
std::filesystem::path desktopConfig();
// ~/.claude.json, written by the claude command only.
std::filesystem::path codeUserFile();
// ~/.claude/settings.json.
std::filesystem::path codeSettings();
// $CODEX_HOME/config.toml, else ~/.codex/config.toml.
std::filesystem::path codexConfig();

// The string at "mcpServers" -> "quellcast" -> "command" of a JSON file, when every step is
// there and of the right type.
std::optional<std::string> serverCommand(const std::filesystem::path& file);
// The "quellcast" value inside the file's "mcpServers", when the file reads as an object.
std::optional<nlohmann::ordered_json> serverEntry(const std::filesystem::path& file);

// Sets (`executable` given) or removes this server's entry in Claude Desktop's file. Fails with
// a sentence when the file exists but is not a JSON object; nothing is written then.
Result<void, std::string> editDesktopConfig(const std::optional<std::string>& executable);

// Whether Claude Code's allow list holds this server's tool entry.
bool codeToolsAllowed();
// Adds or withdraws that entry; problems only go to the log.
void allowCodeTools(bool allow);

// The Codex file's lines, none when it cannot be read as text.
std::optional<std::vector<std::string>> codexLines();
// Writes (`executable` given) or removes this server's section. Fails with a sentence when the
// file exists but cannot be read as text.
Result<void, std::string> editCodexConfig(const std::optional<std::string>& executable);

} // namespace config_files
} // namespace qc::agent
