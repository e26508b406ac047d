#pragma once

#include "agentsetup/AgentTargets.h"
#include "base/Result.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qc::agent {

// Registers this program's agent server (this executable started with "--mcp") with the agent
// applications, tells whether each registration is there and current, and removes it again.
// Nothing is kept between calls: every answer is read afresh from the files. Every operation
// blocks (it reads and writes files and may run the claude command): never on the main thread.
namespace claude_integration {

// The absolute path of the running executable; every entry points at it.
std::string thisExecutable();

AgentStatus status(AgentTarget target);
// The command of this server's entry in the target's settings, or none.
std::optional<std::string> currentCommand(AgentTarget target);
// In target order: the targets whose entry runs this executable but is outdated (its tools
// still ask before each use).
std::vector<AgentTarget> needingUpdate();
// Points at this executable every entry left by a copy of this program that was moved or
// reinstalled elsewhere: an entry whose command has this executable's file name but another
// path, and that file is gone or is this very program by another way (a link). An entry of a
// copy that is still there is left alone, and so is every other command. Returns the targets
// it pointed here; a failure to write one is logged and the others go on. At launch.
std::vector<AgentTarget> refreshMovedApp();
// Writes the entry (the previous file is kept beside it first); fails with a sentence.
Result<void, std::string> add(AgentTarget target);
Result<void, std::string> remove(AgentTarget target);

} // namespace claude_integration

// What the setup window and the session use of the agent configuration, as one value so that
// tests can hand in their own. Every member blocks.
struct AgentConfiguration {
    std::function<AgentStatus(AgentTarget)> status;
    std::function<std::vector<AgentTarget>()> needingUpdate;
    // Adds the entry (true) or removes it (false).
    std::function<Result<void, std::string>(AgentTarget, bool)> change;

    // The agent applications of this computer, through `claude_integration`.
    static AgentConfiguration installed();
};

} // namespace qc::agent
