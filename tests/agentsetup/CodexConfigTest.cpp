/*
 * Checks how Codex's TOML settings are read and rewritten as a list of lines, without touching a
 * file. The section function finds the body of our table, command and toolsApproved take their
 * values from it, and withSection drops the old table and appends a new one, or none when given
 * nullopt.
 */
#include "agentsetup/CodexConfig.h"

#include <gtest/gtest.h>

namespace qc::agent::codex {
namespace {

using Lines = std::vector<std::string>;

TEST(CodexConfig, FindsTheSectionHoweverItsHeaderIsSpelled)
{
    for (const std::string header : {"[mcp_servers.quellcast]", "[mcp_servers.\"quellcast\"]",
                                     "  [ mcp_servers . quellcast ]", "[[mcp_servers.quellcast]]"}) {
        const Lines lines{"model = \"o3\"", header, "command = \"/a\"", "", "[other]", "x = 1"};
        const auto body = section(lines);
        ASSERT_TRUE(body) << header;
        EXPECT_EQ(*body, (std::pair<std::size_t, std::size_t>{2, 4})) << header;
    }
    EXPECT_FALSE(section({"[mcp_servers.quellcastx]", "command = \"/a\""}));
    EXPECT_FALSE(section({}));
    // A sub-table ends the body.
    EXPECT_EQ(*section({"[mcp_servers.quellcast]", "a = 1", "[mcp_servers.quellcast.env]", "B = \"c\""}),
              (std::pair<std::size_t, std::size_t>{1, 2}));
}

TEST(CodexConfig, ReadsTomlStrings)
{
    // Single quotes keep backslashes as they are, while double quotes resolve escapes. An array, a
    // number or a missing closing quote gives no value.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"'/opt/Quell cast/q'", "/opt/Quell cast/q"},
        {"'C:\\no\\escapes'", "C:\\no\\escapes"},
        {"\"/a/b\" # comment", "/a/b"},
        {"\"say \\\"hi\\\"\\\\ \\n\\t\"", "say \"hi\"\\ \n\t"},
        {"\"unterminated", std::nullopt},
        {"'unterminated", std::nullopt},
        {"[\"/a\"]", std::nullopt},
        {"42", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(tomlString(value), expected) << value;
}

TEST(CodexConfig, CommandAndApprovalComeFromTheSectionOnly)
{
    const Lines lines{"command = \"/elsewhere\"", "[mcp_servers.quellcast]", "command =", "command = '/usr/bin/q'",
                      "default_tools_approval_mode  =  \"approve\"", "[next]",
                      "default_tools_approval_mode = \"approve\""};
    EXPECT_EQ(command(lines), "/usr/bin/q") << "an empty value is skipped";
    EXPECT_TRUE(toolsApproved(lines));
    EXPECT_FALSE(toolsApproved({"[mcp_servers.quellcast]", "command = \"/q\"", "[x]",
                                "default_tools_approval_mode = \"approve\""}));
    EXPECT_FALSE(toolsApproved({"[mcp_servers.quellcast]", "default_tools_approval_mode\t= \"approve\""}))
        << "only spaces are squeezed out, tabs stay";
    EXPECT_FALSE(command({"[other]", "command = \"/q\""}));
}

TEST(CodexConfig, RewritingKeepsEveryOtherLineAndPutsTheSectionLast)
{
    // The env sub-table goes along with the section although section itself ends before it, while
    // the table of the other server stays.
    const Lines lines{"# mine", "model = \"o3\"", "", "[mcp_servers.quellcast]", "command = \"/old\"",
                      "[mcp_servers.quellcast.env]", "A = \"b\"", "[mcp_servers.other]", "command = 'x'", "", ""};
    // The path holds a quote and a backslash, which both have to be escaped in the written line.
    const Lines added = withSection(lines, std::string("/opt/q\"uo\\te/quellcast"));
    EXPECT_EQ(added, (Lines{"# mine", "model = \"o3\"", "", "[mcp_servers.other]", "command = 'x'", "",
                            "[mcp_servers.quellcast]", "command = \"/opt/q\\\"uo\\\\te/quellcast\"",
                            "args = [\"--mcp\"]", "default_tools_approval_mode = \"approve\""}));
    EXPECT_EQ(command(added), "/opt/q\"uo\\te/quellcast") << "the path reads back as written";
    // Trailing blank lines go too, so adding and removing repeatedly doesn't make the file grow.
    EXPECT_EQ(withSection(added, std::nullopt), (Lines{"# mine", "model = \"o3\"", "", "[mcp_servers.other]", "command = 'x'"}));
    EXPECT_EQ(withSection({}, std::string("/q")).front(), "[mcp_servers.quellcast]") << "no blank line on top";
}

} // namespace
} // namespace qc::agent::codex
