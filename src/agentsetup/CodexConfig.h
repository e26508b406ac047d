#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qc::agent::codex {

// Reading and rewriting this server's section of Codex's TOML configuration, line by line, so
// that every other line of the file stays exactly as it was.

// The body of this server's section ("[mcp_servers.quellcast]", quoted or spaced alike): the
// half-open range of line indexes after its header up to the next header of any name. None
// without such a header.
std::optional<std::pair<std::size_t, std::size_t>> section(const std::vector<std::string>& lines);

// The string a TOML value holds: '...' taken literally, "..." with backslash escapes, anything
// after the closing quote ignored. None for any other value or a missing closing quote.
std::optional<std::string> tomlString(std::string_view value);

// The command of this server's section, or none.
std::optional<std::string> command(const std::vector<std::string>& lines);

// Whether the section's body holds the line that lets its tools run without asking.
bool toolsApproved(const std::vector<std::string>& lines);

// The lines with this server's section (and its sub-tables) taken out, trailing blank lines
// dropped, and, when `executable` is given, the section written again at the end for it.
std::vector<std::string> withSection(const std::vector<std::string>& lines, const std::optional<std::string>& executable);

// The text split at line feeds; the file's text again is these joined with line feeds.
std::vector<std::string> splitLines(std::string_view text);

} // namespace qc::agent::codex
