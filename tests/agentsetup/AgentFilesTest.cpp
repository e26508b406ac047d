/*
 * Exercises the claude_integration calls on real files in a temporary home and checks both their
 * answers and what they leave on disk. The AgentFiles fixture redirects the environment first,
 * since the calls take only a target and find the paths themselves. A test puts a settings file or
 * a fake claude script in place, calls the integration and reads the result back. Steps within a
 * test share those files, so each status check depends on the writes before it.
 */
#include "agentsetup/AgentConfigFiles.h"
#include "agentsetup/ClaudeIntegration.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace qc::agent {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// Returns the bytes unchanged, so comparisons also catch altered whitespace or line endings. A
// file that can't be opened gives an empty string, the same as an empty file.
std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& file, const std::string& text)
{
    // Creating the parents also makes an agent's settings folder appear, which alone changes its
    // status from notInstalled to available.
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the next step reads it. Earlier content is replaced.
    std::ofstream(file, std::ios::binary) << text;
}

// A home of its own, with no claude command unless the test puts one there.
class AgentFiles : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    fs::path desktopFile() const { return home() / ".config/Claude/claude_desktop_config.json"; }

    // A claude command that writes its arguments to a log and answers with `status`.
    void installClaude(int status = 0, const std::string& output = "")
    {
        const fs::path program = home() / ".local/bin/claude";
        // The script appends, so successive calls add up in claude.log, one line of space-joined
        // arguments each. The output stands inside single quotes in the script and so must not
        // contain one itself.
        write(program, "#!/bin/sh\necho \"$@\" >> \"" + (home() / "claude.log").string() + "\"\nprintf '%s' '" +
                           output + "'\nexit " + std::to_string(status) + "\n");
        // A file made by a stream is not executable; without this the script could not be run as a
        // command.
        fs::permissions(program, fs::perms::owner_all);
    }

    // Must stay the first member: members are initialised in order of declaration, and homeEnv
    // already uses its path. It is also destroyed last.
    TempDir temp;
    ScopedEnv homeEnv{"HOME", (temp.path() / "home").string()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", ""};
    ScopedEnv codexEnv{"CODEX_HOME", ""};
    ScopedEnv shellEnv{"SHELL", "/bin/false"};
    // The path of the running test program, which is the command that entries written by add are
    // expected to hold.
    const std::string exe = claude_integration::thisExecutable();
};

// A copy of this program moved or reinstalled elsewhere leaves entries pointing at the old
// path: they are pointed here at launch, while an entry of a copy that is still there, or of
// another program, is left as it is.
TEST_F(AgentFiles, EntriesOfAMovedCopyArePointedAtThisOne)
{
    // The copies below share this file name and differ only in their folder, so the name alone
    // can't decide a case.
    const fs::path name = fs::path(exe).filename();
    const fs::path link = temp.path() / "bin" / name;
    fs::create_directories(link.parent_path());
    fs::create_symlink(exe, link);
    const fs::path otherCopy = temp.path() / "other" / name;
    write(otherCopy, "#!/bin/sh\n");
    struct Case {
        std::string command;
        bool pointedHere;
    };
    // In order: a path where nothing exists any more, a link that leads to this program, a
    // separate file of the same name, a program of another name, and a bare name without a folder.
    // Only the first two are rewritten, and the link is replaced by the path in exe.
    const std::vector<Case> cases{
        {(temp.path() / "gone" / name).string(), true},
        {link.string(), true},
        {otherCopy.string(), false},
        {"/usr/bin/env", false},
        {name.string(), false},
    };
    EXPECT_TRUE(claude_integration::refreshMovedApp().empty()) << "nothing installed, nothing to point";
    for (const Case& c : cases) {
        const std::string entry = nlohmann::json{{"mcpServers", {{"quellcast", {{"command", c.command}, {"args", {"--mcp"}}}}}}}.dump();
        // Each round overwrites the whole file, so no case sees the result of the one before.
        write(desktopFile(), entry);
        const auto pointed = claude_integration::refreshMovedApp();
        EXPECT_EQ(pointed, c.pointedHere ? std::vector{AgentTarget::desktop} : std::vector<AgentTarget>{}) << c.command;
        EXPECT_EQ(claude_integration::currentCommand(AgentTarget::desktop), c.pointedHere ? exe : c.command) << c.command;
        if (!c.pointedHere) {
            // Compared as text rather than as parsed JSON, so even a rewrite with the same meaning
            // would fail.
            EXPECT_EQ(read(desktopFile()), entry) << c.command;
        }
    }
}

TEST_F(AgentFiles, ClaudeDesktopKeepsEveryOtherKeyAndItsFirstBackup)
{
    EXPECT_EQ(claude_integration::status(AgentTarget::desktop), AgentStatus::notInstalled);
    fs::create_directories(desktopFile().parent_path());
    EXPECT_EQ(claude_integration::status(AgentTarget::desktop), AgentStatus::available);

    // The values are picked to suffer in a careless rewrite: 12345678901234 does not fit in 32
    // bits, and 1.5 would lose its fraction as an integer.
    const std::string original =
        R"({"theme": "dark", "mcpServers": {"other": {"command": "/x", "args": ["-y"], "env": {"K": 1.5}}}, "n": 12345678901234})";
    write(desktopFile(), original);
    ASSERT_TRUE(claude_integration::add(AgentTarget::desktop));
    const auto written = nlohmann::json::parse(read(desktopFile()));
    EXPECT_EQ(written["theme"], "dark");
    EXPECT_EQ(written["n"], 12345678901234);
    EXPECT_EQ(written["mcpServers"]["other"], nlohmann::json::parse(original)["mcpServers"]["other"]);
    EXPECT_EQ(written["mcpServers"]["quellcast"],
              (nlohmann::json{{"command", exe}, {"args", {"--mcp"}}}));
    EXPECT_EQ(read(desktopFile().parent_path() / "claude_desktop_config.before-quellcast.json"), original);
    EXPECT_EQ(claude_integration::status(AgentTarget::desktop), AgentStatus::added);
    EXPECT_EQ(claude_integration::currentCommand(AgentTarget::desktop), exe);

    // Removing changes the file a second time. Had it made a new backup, that would hold the file
    // with our entry instead of the user's original.
    ASSERT_TRUE(claude_integration::remove(AgentTarget::desktop));
    EXPECT_EQ(read(desktopFile().parent_path() / "claude_desktop_config.before-quellcast.json"), original)
        << "the first backup is never replaced";
    const auto removed = nlohmann::json::parse(read(desktopFile()));
    EXPECT_FALSE(removed["mcpServers"].contains("quellcast"));
    EXPECT_TRUE(removed["mcpServers"].contains("other"));
    EXPECT_EQ(claude_integration::status(AgentTarget::desktop), AgentStatus::available);

    // An entry that runs something else is outdated, but is not ours to update at start-up.
    write(desktopFile(), R"({"mcpServers": {"quellcast": {"command": "/old/quellcast"}}})");
    EXPECT_EQ(claude_integration::status(AgentTarget::desktop), AgentStatus::outdated);
    EXPECT_TRUE(claude_integration::needingUpdate().empty());
}

TEST_F(AgentFiles, AFileThatDoesNotParseIsLeftAlone)
{
    // A truncated object, valid JSON whose top level is an array, and a comment, which the JSON
    // parser rejects by default. The second shows that parsing alone is not enough: the top level
    // has to be an object.
    for (const std::string text : {"{\"mcpServers\": {", "[1, 2]", "// comment\n{}"}) {
        write(desktopFile(), text);
        const auto added = claude_integration::add(AgentTarget::desktop);
        ASSERT_FALSE(added) << text;
        EXPECT_EQ(added.error(), "Claude Desktop's settings file couldn't be read, so it was left alone.");
        EXPECT_EQ(read(desktopFile()), text);
        // The refusal comes before any backup is made, so a failed add leaves no new file behind.
        EXPECT_FALSE(fs::exists(desktopFile().parent_path() / "claude_desktop_config.before-quellcast.json"));
        EXPECT_EQ(claude_integration::status(AgentTarget::desktop), AgentStatus::available);
    }
    const fs::path codex = home() / ".codex/config.toml";
    // The bytes FF and FE never occur in valid UTF-8, which TOML requires, so this file is refused
    // although its line structure is fine.
    write(codex, std::string("model = \"\xff\xfe\"\n"));
    const auto added = claude_integration::add(AgentTarget::codex);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), "Codex's settings file couldn't be read, so it was left alone.");
    EXPECT_EQ(read(codex), "model = \"\xff\xfe\"\n");
}

TEST_F(AgentFiles, CodexSectionIsWrittenLastAndApproved)
{
    const fs::path codexHome = temp.path() / "codex-home";
    // Takes the place of the fixture's CODEX_HOME until the test ends. The folder doesn't exist
    // until the write below, hence notInstalled first.
    ScopedEnv codexHomeEnv("CODEX_HOME", codexHome.string());
    EXPECT_EQ(claude_integration::status(AgentTarget::codex), AgentStatus::notInstalled);
    // The command is already this program and only the approval line is lacking. That makes the
    // entry outdated and, unlike one that runs another command, also one that needingUpdate
    // reports.
    write(codexHome / "config.toml", "model = \"o3\"\n\n[mcp_servers.quellcast]\ncommand = '" + exe +
                                         "'\n\n[profiles.fast]\nmodel = \"o4\"\n");
    EXPECT_EQ(claude_integration::status(AgentTarget::codex), AgentStatus::outdated) << "its tools still ask";
    EXPECT_EQ(claude_integration::needingUpdate(), std::vector<AgentTarget>{AgentTarget::codex});

    ASSERT_TRUE(claude_integration::add(AgentTarget::codex));
    // The section moves from the middle to the end, one blank line after the profile, and its
    // command changes from single to double quotes.
    EXPECT_EQ(read(codexHome / "config.toml"), "model = \"o3\"\n\n[profiles.fast]\nmodel = \"o4\"\n\n"
                                               "[mcp_servers.quellcast]\ncommand = \"" + exe +
                                                   "\"\nargs = [\"--mcp\"]\ndefault_tools_approval_mode = \"approve\"\n");
    EXPECT_TRUE(fs::exists(codexHome / "config.before-quellcast.toml"));
    EXPECT_EQ(claude_integration::status(AgentTarget::codex), AgentStatus::added);
    EXPECT_TRUE(claude_integration::needingUpdate().empty());
}

TEST_F(AgentFiles, ClaudeCodeRunsTheCommandAndAllowsTheToolsInTheLinkedSettings)
{
    EXPECT_EQ(claude_integration::status(AgentTarget::code), AgentStatus::notInstalled);
    installClaude();
    EXPECT_EQ(claude_integration::status(AgentTarget::code), AgentStatus::available);

    // The settings file is a link into a dotfiles folder: it stays a link.
    const fs::path real = home() / "dotfiles/claude-settings.json";
    // The raw strings need the delimiter j because the text Bash(ls)" contains the two characters
    // that would end a plain one.
    write(real, R"j({"permissions": {"allow": ["Bash(ls)", "mcp__quellcast"], "deny": ["x"]}, "model": "opus"})j");
    fs::create_directories(home() / ".claude");
    fs::create_symlink(real, home() / ".claude/settings.json");

    ASSERT_TRUE(claude_integration::add(AgentTarget::code));
    // The remove call is made even though nothing was registered, and comes before the add.
    EXPECT_EQ(read(home() / "claude.log"),
              "mcp remove --scope user quellcast\nmcp add --scope user quellcast -- " + exe + " --mcp\n");
    EXPECT_TRUE(fs::is_symlink(home() / ".claude/settings.json"));
    const auto settings = nlohmann::json::parse(read(real));
    // The tools were on the list already, so add must not enter them twice.
    EXPECT_EQ(settings["permissions"]["allow"], (nlohmann::json{"Bash(ls)", "mcp__quellcast"}));
    // Braces around one value make a JSON array, so this compares with ["x"], not with the string.
    EXPECT_EQ(settings["permissions"]["deny"], nlohmann::json{"x"});
    EXPECT_EQ(settings["model"], "opus");

    // Claude Code's own file names us, but the allow list lost the tools: an update is needed.
    write(home() / ".claude.json", R"({"mcpServers": {"quellcast": {"command": ")" + exe + R"("}}})");
    EXPECT_EQ(claude_integration::status(AgentTarget::code), AgentStatus::added);
    write(real, R"j({"permissions": {"allow": ["Bash(ls)"]}})j");
    EXPECT_EQ(claude_integration::status(AgentTarget::code), AgentStatus::outdated);
    EXPECT_EQ(claude_integration::needingUpdate(), std::vector<AgentTarget>{AgentTarget::code});

    ASSERT_TRUE(claude_integration::remove(AgentTarget::code));
    // The list held only Bash(ls) by now, so this checks that removing takes away no permission of
    // the user's.
    EXPECT_EQ(nlohmann::json::parse(read(real))["permissions"]["allow"], nlohmann::json{"Bash(ls)"});
}

TEST_F(AgentFiles, AFailingClaudeCommandReportsWhatItSaid)
{
    // The spaces and the newline around the message are there to be trimmed from the reported
    // error.
    installClaude(3, "  Error: not logged in\n");
    const auto added = claude_integration::add(AgentTarget::code);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), "Error: not logged in");
    EXPECT_FALSE(fs::exists(home() / ".claude/settings.json")) << "nothing allowed after a failed add";

    // Replaces the script with one that fails without a word, which leads to the general sentence
    // instead.
    installClaude(1);
    const auto removed = claude_integration::remove(AgentTarget::code);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), "The claude command failed.");
}

} // namespace
} // namespace qc::agent
