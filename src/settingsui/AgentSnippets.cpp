/*
 * Supplies the texts of the by-hand setup: a format's label, the setting to paste and a note on
 * where it goes. snippet passes the path through quoted for JSON and TOML strings and through
 * shellQuoted for the shell command, as the two have different escaping rules.
 */
#include "settingsui/AgentSnippets.h"

namespace qc::settingsui {

namespace {

QString quoted(const std::string& path)
{
    QString text = QString::fromStdString(path);
    // Backslashes go first. In the other order, the backslash added before a double quote would
    // itself be doubled, and the quote would end the string early.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return text;
}

QString shellQuoted(const std::string& path)
{
    QString text = QString::fromStdString(path);
    // A single-quoted shell string cannot hold a single quote, so each one closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

QString formatLabel(ManualFormat format)
{
    switch (format) {
    case ManualFormat::json: return QStringLiteral("JSON");
    case ManualFormat::toml: return QStringLiteral("Codex (TOML)");
    case ManualFormat::terminal: return QStringLiteral("Claude Code");
    }
    return {};
}

QString snippet(ManualFormat format, const std::string& executable)
{
    switch (format) {
    case ManualFormat::json:
        return QStringLiteral("{\n"
                              "  \"mcpServers\": {\n"
                              "    \"quellcast\": {\n"
                              "      \"command\": \"%1\",\n"
                              "      \"args\": [\"--mcp\"]\n"
                              "    }\n"
                              "  }\n"
                              "}")
            .arg(quoted(executable));
    case ManualFormat::toml:
        return QStringLiteral("[mcp_servers.quellcast]\ncommand = \"%1\"\nargs = [\"--mcp\"]").arg(quoted(executable));
    case ManualFormat::terminal:
        // The bare -- ends the options of claude itself, so --mcp is passed on to the executable.
        return QStringLiteral("claude mcp add --scope user quellcast -- %1 --mcp").arg(shellQuoted(executable));
    }
    return {};
}

QString formatNote(ManualFormat format)
{
    switch (format) {
    case ManualFormat::json:
        return QString::fromUtf8(
            "Cursor: ~/.cursor/mcp.json \u00b7 Windsurf: ~/.codeium/windsurf/mcp_config.json \u00b7 Claude Desktop: "
            "Settings \u25b8 Developer \u25b8 Edit Config. VS Code: \u201cMCP: Add Server\u201d in the Command Palette "
            "(its mcp.json says \"servers\" instead of \"mcpServers\"). If the file already has servers, add only the "
            "\"quellcast\" part.");
    case ManualFormat::toml:
        return QString::fromUtf8("Add to ~/.codex/config.toml (the ChatGPT app\u2019s Codex, the Codex CLI and its IDE "
                                 "extension all read it).");
    case ManualFormat::terminal: return QStringLiteral("Run in a terminal. Works in any folder you open Claude Code in.");
    }
    return {};
}

} // namespace qc::settingsui
