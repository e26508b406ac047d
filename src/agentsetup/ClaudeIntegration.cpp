/*
 * Compares the command stored in each agent's settings with the path of the running executable,
 * and writes or removes entries accordingly. status checks that the application is present before
 * it judges the entry; needingUpdate and refreshMovedApp combine status with currentCommand, and
 * the latter repairs through add. Claude Desktop and Codex are changed by editing their files,
 * Claude Code by running its own command and then adjusting its allow list.
 * AgentConfiguration::installed hands these functions out as one value.
 */
#include "agentsetup/ClaudeIntegration.h"

#include "agentsetup/AgentConfigFiles.h"
#include "agentsetup/ClaudeCommand.h"
#include "agentsetup/CodexConfig.h"
#include "base/log/Log.h"

#include <filesystem>

namespace qc::agent::claude_integration {

namespace fs = std::filesystem;
namespace files = config_files;

namespace {

// A folder that cannot be examined counts as absent; nothing is thrown.
bool folderExists(const fs::path& folder)
{
    std::error_code error;
    return fs::is_directory(folder, error);
}

// The Claude Code case may start a login shell, so it costs far more than the two folder checks.
bool installed(AgentTarget target)
{
    switch (target) {
    // Claude Desktop makes its settings folder on its first start.
    case AgentTarget::desktop: return folderExists(files::desktopFolder());
    case AgentTarget::code: return claude_command::find().has_value();
    case AgentTarget::codex: return folderExists(files::codexConfig().parent_path());
    }
    return false;
}

// The status an entry of a JSON settings file gives.
AgentStatus statusOfEntry(const fs::path& file)
{
    const auto entry = files::serverEntry(file);
    // An entry that is not an object is treated like a missing one, so the target shows as
    // available.
    if (!entry || !entry->is_object())
        return AgentStatus::available;
    const auto command = entry->find("command");
    if (command == entry->end() || !command->is_string())
        return AgentStatus::outdated;
    return command->get<std::string>() == thisExecutable() ? AgentStatus::added : AgentStatus::outdated;
}

// Claude Code's user file is changed only through its command. The allow list follows once that
// command has succeeded, so a failed change leaves the list as it was.
Result<void, std::string> changeCode(bool add)
{
    // The first removal clears an entry of the same name. Its result is ignored because on a first
    // registration there is nothing to remove.
    if (add) {
        (void)claude_command::run({"mcp", "remove", "--scope", "user", "quellcast"});
        // The bare "--" ends the options of claude itself, so "--mcp" is stored as an argument of
        // this executable.
        if (auto added = claude_command::run({"mcp", "add", "--scope", "user", "quellcast", "--", thisExecutable(), "--mcp"});
            !added)
            return added;
    } else if (auto removed = claude_command::run({"mcp", "remove", "--scope", "user", "quellcast"}); !removed) {
        return removed;
    }
    files::allowCodeTools(add);
    return {};
}

} // namespace

// The kernel's link gives the full path however the program was started; the fixed path stands in
// only when the link cannot be read.
std::string thisExecutable()
{
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string("/usr/bin/quellcast") : path.string();
}

AgentStatus status(AgentTarget target)
{
    if (!installed(target))
        return AgentStatus::notInstalled;
    switch (target) {
    case AgentTarget::desktop: return statusOfEntry(files::desktopConfig());
    case AgentTarget::code: {
        const AgentStatus entry = statusOfEntry(files::codeUserFile());
        // A matching command is not enough here: without the allow list entry, added becomes
        // outdated. Other results pass unchanged.
        return entry == AgentStatus::added && !files::codeToolsAllowed() ? AgentStatus::outdated : entry;
    }
    case AgentTarget::codex: {
        const auto lines = files::codexLines();
        if (!lines || !codex::section(*lines))
            return AgentStatus::available;
        const auto command = codex::command(*lines);
        if (!command)
            return AgentStatus::outdated;
        // Both the path and the approval line must match; either one missing makes the entry
        // outdated.
        return *command == thisExecutable() && codex::toolsApproved(*lines) ? AgentStatus::added : AgentStatus::outdated;
    }
    }
    return AgentStatus::notInstalled;
}

std::optional<std::string> currentCommand(AgentTarget target)
{
    switch (target) {
    case AgentTarget::desktop: return files::serverCommand(files::desktopConfig());
    case AgentTarget::code: return files::serverCommand(files::codeUserFile());
    case AgentTarget::codex: {
        const auto lines = files::codexLines();
        return lines ? codex::command(*lines) : std::nullopt;
    }
    }
    return std::nullopt;
}

std::vector<AgentTarget> needingUpdate()
{
    std::vector<AgentTarget> targets;
    for (AgentTarget target : allAgentTargets) {
        // outdated also covers entries that run something else, so the command is compared as
        // well. What remains are entries of this executable whose tools still ask. A target
        // without a command never equals the path.
        if (currentCommand(target) == thisExecutable() && status(target) == AgentStatus::outdated)
            targets.push_back(target);
    }
    return targets;
}

std::vector<AgentTarget> refreshMovedApp()
{
    const fs::path here = thisExecutable();
    std::vector<AgentTarget> pointed;
    for (AgentTarget target : allAgentTargets) {
        const auto command = currentCommand(target);
        if (!command || *command == here.string())
            continue;
        const fs::path old = *command;
        // With this program at /usr/bin/quellcast, an entry for /opt/old/quellcast goes on to the
        // next checks, while /opt/old/other or a bare "quellcast" is skipped.
        if (!old.is_absolute() || old.filename() != here.filename())
            continue;
        // A file that cannot be looked at may still be a copy someone runs: it is kept.
        std::error_code error;
        const bool gone = !fs::exists(old, error);
        if (error)
            continue;
        // equivalent compares the files themselves, not their paths: a link to this executable
        // matches, a separate copy does not. A failed comparison counts as a different file and
        // leaves the entry alone.
        if (!gone && !(fs::equivalent(old, here, error) && !error))
            continue;
        // A leftover entry of an application that is no longer found stays untouched.
        if (status(target) == AgentStatus::notInstalled)
            continue;
        if (auto done = add(target); done)
            pointed.push_back(target);
        else
            Log::write("claude: couldn't point " + std::string(displayName(target)) + " at " + here.string()
                       + ": " + done.error());
    }
    return pointed;
}

// Only success is logged here; the error text goes back to the caller, which decides whether to
// show or log it.
Result<void, std::string> add(AgentTarget target)
{
    Result<void, std::string> done;
    switch (target) {
    case AgentTarget::desktop: done = files::editDesktopConfig(thisExecutable()); break;
    case AgentTarget::code: done = changeCode(true); break;
    case AgentTarget::codex: done = files::editCodexConfig(thisExecutable()); break;
    }
    if (done)
        Log::write("claude: added to " + std::string(displayName(target)));
    return done;
}

Result<void, std::string> remove(AgentTarget target)
{
    Result<void, std::string> done;
    switch (target) {
    case AgentTarget::desktop: done = files::editDesktopConfig(std::nullopt); break;
    case AgentTarget::code: done = changeCode(false); break;
    case AgentTarget::codex: done = files::editCodexConfig(std::nullopt); break;
    }
    if (done)
        Log::write("claude: removed from " + std::string(displayName(target)));
    return done;
}

} // namespace qc::agent::claude_integration

namespace qc::agent {

AgentConfiguration AgentConfiguration::installed()
{
    AgentConfiguration configuration;
    configuration.status = claude_integration::status;
    configuration.needingUpdate = claude_integration::needingUpdate;
    // Folds the two operations into one callable, with true for add and false for remove.
    configuration.change = [](AgentTarget target, bool add) {
        return add ? claude_integration::add(target) : claude_integration::remove(target);
    };
    return configuration;
}

} // namespace qc::agent
