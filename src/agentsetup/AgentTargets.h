#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qc::agent {

// The AI agent applications this program can register its agent server with, in the order
// every list of them is shown.
enum class AgentTarget { desktop, code, codex };

inline constexpr std::array<AgentTarget, 3> allAgentTargets{AgentTarget::desktop, AgentTarget::code,
                                                            AgentTarget::codex};

// Where an agent application stands with this program's agent server.
enum class AgentStatus {
    notInstalled, // the agent application was not found
    available,    // found, with no entry for this server
    added,        // the entry runs this executable and, where the agent asks, its tools run without asking
    outdated,     // an entry exists but runs something else, has no command, or asks before each tool
};

// "Claude Desktop", "Claude Code", "ChatGPT & Codex".
std::string_view displayName(AgentTarget target);

// The names of the targets sorted and joined with "," (no blanks): the text kept to remember
// which set of updates the user has already dealt with.
std::string joinedNames(const std::vector<AgentTarget>& targets);

} // namespace qc::agent
