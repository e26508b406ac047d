#pragma once

#include <QString>

#include <array>
#include <string>

namespace qc::settingsui {

// The by-hand settings offered for agent applications the program can't set up itself.
enum class ManualFormat { json, toml, terminal };

inline constexpr std::array<ManualFormat, 3> allManualFormats{ManualFormat::json, ManualFormat::toml,
                                                               ManualFormat::terminal};

// "JSON", "Codex (TOML)", "Claude Code".
QString formatLabel(ManualFormat format);
// The setting that starts `executable` with "--mcp" as the "quellcast" server, with no line
// feed at the end. The path is quoted so that any path reaches the agent unchanged: in JSON
// and TOML strings backslashes are doubled and double quotes escaped; on the shell line it
// goes between single quotes, each single quote inside written '\''.
QString snippet(ManualFormat format, const std::string& executable);
// Where the setting goes, for the format.
QString formatNote(ManualFormat format);

} // namespace qc::settingsui
