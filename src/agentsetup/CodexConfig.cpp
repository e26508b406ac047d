/*
 * Treats the TOML file as a list of lines and matches text instead of parsing the whole language.
 * headerName recognises table headers, section uses it to find the bounds of this server's body,
 * and command and toolsApproved search only within those bounds. withSection builds a new list
 * without the owned tables and can append a fresh one. What it writes must stay readable by
 * command and toolsApproved, since the status of the entry rests on them.
 */
#include "agentsetup/CodexConfig.h"

#include <algorithm>

namespace qc::agent::codex {

namespace {

// Spelled the way headerName returns names: no brackets, quotes or spaces. withSection writes the
// same name out in its header line.
constexpr std::string_view sectionName = "mcp_servers.quellcast";

// Returns a view into the given text, which must outlive it; text of blanks only gives an empty
// view.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t")
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The table a header line names, without quotes or spaces; none for a line that is no header.
std::optional<std::string> headerName(std::string_view line)
{
    const std::string_view text = trimmed(line);
    if (!text.starts_with('[') || text.find(']') == std::string_view::npos)
        return std::nullopt;
    // Trimming brackets as well handles [[name]] like [name]. The header [ "mcp_servers" .
    // "quellcast" ] ends up as mcp_servers.quellcast.
    const std::string_view inner = trimmed(text.substr(1, text.rfind(']') - 1), "[] ");
    std::string name;
    for (char c : inner)
        if (c != '"' && c != ' ')
            name += c;
    return name;
}

// The dot check keeps neighbours apart: mcp_servers.quellcast.env belongs to this server,
// mcp_servers.quellcast2 does not.
bool ownsTable(const std::string& name)
{
    return name == sectionName || (name.starts_with(sectionName) && name.size() > sectionName.size() &&
                                   name[sectionName.size()] == '.');
}

// Escapes backslashes and double quotes, which tomlString undoes, so a path survives being written
// and read back.
std::string quoted(const std::string& path)
{
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // The rest after the last line feed is kept even when empty: "a\nb\n" gives "a", "b"
            // and "". Joining therefore restores the final line feed, and empty text gives one
            // empty line.
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::pair<std::size_t, std::size_t>> section(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (headerName(lines[i]) != std::string(sectionName))
            continue;
        std::size_t end = i + 1;
        // Any header ends the body, a sub-table's too, so keys of mcp_servers.quellcast.env are
        // not taken for the server's own. A header at index 3 and the next at 7 give {4, 7};
        // without a next header the end is lines.size().
        while (end < lines.size() && !headerName(lines[end]))
            ++end;
        return std::pair{i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::string> tomlString(std::string_view value)
{
    if (value.starts_with('\'')) {
        const auto close = value.find('\'', 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        return std::string(value.substr(1, close - 1));
    }
    if (!value.starts_with('"'))
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"')
            return out;
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // \n and \t become control characters; any other escaped character stands for itself,
            // which decodes \" and \\.
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

std::optional<std::string> command(const std::vector<std::string>& lines)
{
    const auto body = section(lines);
    if (!body)
        return std::nullopt;
    for (std::size_t i = body->first; i < body->second; ++i) {
        const std::string_view line = lines[i];
        // Splitting at the first equals sign leaves any later one in the value, as in command =
        // "/opt/a=b/quellcast".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != "command")
            continue;
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (value.empty())
            continue;
        // The first command key with a value decides, even when that value is not a string and the
        // result is none.
        return tomlString(value);
    }
    return std::nullopt;
}

bool toolsApproved(const std::vector<std::string>& lines)
{
    const auto body = section(lines);
    if (!body)
        return false;
    for (std::size_t i = body->first; i < body->second; ++i) {
        std::string squeezed = lines[i];
        // Spacing around the equals sign does not matter, but the rest of the line must match
        // exactly.
        squeezed.erase(std::remove(squeezed.begin(), squeezed.end(), ' '), squeezed.end());
        if (squeezed == "default_tools_approval_mode=\"approve\"")
            return true;
    }
    return false;
}

std::vector<std::string> withSection(const std::vector<std::string>& lines, const std::optional<std::string>& executable)
{
    std::vector<std::string> kept;
    bool dropping = false;
    for (const std::string& line : lines) {
        // Ownership is decided anew at each header and holds for the lines below it. Lines before
        // the first header are kept, and owned tables are dropped wherever they stand.
        if (const auto name = headerName(line))
            dropping = ownsTable(*name);
        if (!dropping)
            kept.push_back(line);
    }
    // Without this, each rewrite would add another blank line before the section.
    while (!kept.empty() && trimmed(kept.back()).empty())
        kept.pop_back();
    if (executable) {
        if (!kept.empty())
            kept.emplace_back();
        kept.push_back("[mcp_servers.quellcast]");
        kept.push_back("command = " + quoted(*executable));
        kept.push_back("args = [\"--mcp\"]");
        // With its spaces removed, this line must equal the text toolsApproved looks for.
        kept.push_back("default_tools_approval_mode = \"approve\"");
    }
    return kept;
}

} // namespace qc::agent::codex
