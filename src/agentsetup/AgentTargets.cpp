/*
 * Maps agent targets to fixed display names and builds from those an order-independent text.
 */
#include "agentsetup/AgentTargets.h"

#include <algorithm>

namespace qc::agent {

std::string_view displayName(AgentTarget target)
{
    switch (target) {
    case AgentTarget::desktop: return "Claude Desktop";
    case AgentTarget::code: return "Claude Code";
    case AgentTarget::codex: return "ChatGPT & Codex";
    }
    return "";
}

std::string joinedNames(const std::vector<AgentTarget>& targets)
{
    std::vector<std::string_view> names;
    for (AgentTarget target : targets)
        names.push_back(displayName(target));
    // Sorting gives one text for every input order: codex and desktop, either way round, give
    // "ChatGPT & Codex,Claude Desktop".
    std::sort(names.begin(), names.end());
    std::string joined;
    for (std::string_view name : names) {
        if (!joined.empty())
            joined += ',';
        joined += name;
    }
    return joined;
}

} // namespace qc::agent
