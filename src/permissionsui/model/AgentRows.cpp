/*
 * Turns a snapshot of agent statuses into display rows, holding no state of its own. agentRows()
 * walks the fixed target list and joins three facts for each target: the status if one was read,
 * membership in the outdated list and membership in the working list. The outdated list has the
 * first say on the sentence, the working list has the first say on the control, and the status
 * fills in the rest.
 */
#include "permissionsui/model/AgentRows.h"

#include <algorithm>

namespace qc::permissionsui {

using agent::AgentStatus;
using agent::AgentTarget;

namespace {

QString icon(AgentTarget target)
{
    switch (target) {
    case AgentTarget::desktop: return "macwindow";
    case AgentTarget::code: return "terminal";
    case AgentTarget::codex: return "bubble.left.and.bubble.right";
    }
    return {};
}

template <class List>
bool holds(const List& list, AgentTarget target)
{
    return std::find(list.begin(), list.end(), target) != list.end();
}

} // namespace

QString agentDetail(AgentTarget target, std::optional<AgentStatus> status, bool runsHere)
{
    // Comes first because the switch below dereferences status, which is empty until the target
    // has been read.
    if (!status)
        return QString::fromUtf8("Checking\u2026");
    switch (*status) {
    case AgentStatus::notInstalled: return "Not installed on this computer.";
    case AgentStatus::available:
        switch (target) {
        case AgentTarget::desktop: return "Restart Claude Desktop after adding.";
        case AgentTarget::code: return "Works in any folder you open Claude Code in.";
        case AgentTarget::codex:
            return QString::fromUtf8("The ChatGPT app\u2019s Codex, the Codex CLI and its IDE extension. Restart them "
                                     "after adding.");
        }
        // Reached only for a target value outside the enum, which ends in the empty string below.
        break;
    case AgentStatus::added:
        switch (target) {
        case AgentTarget::desktop: return "Ready (restart Claude Desktop if it was open).";
        case AgentTarget::code: return "Ready: ask Claude about your recordings.";
        case AgentTarget::codex: return "Ready (restart ChatGPT or Codex if it was open).";
        }
        break;
    case AgentStatus::outdated:
        // agentRows() passes false, so from there only the second sentence can come; the first
        // needs a caller that knows the entry runs this executable.
        return runsHere ? "Update so it stops asking before each tool." : "Points to another copy of Quellcast.";
    }
    return {};
}

QString downloadPage(AgentTarget target)
{
    switch (target) {
    case AgentTarget::desktop: return "https://claude.ai/download";
    case AgentTarget::code: return "https://docs.claude.com/en/docs/claude-code/setup";
    case AgentTarget::codex: return "https://developers.openai.com/codex/cli";
    }
    return {};
}

std::vector<AgentRowView> agentRows(const AgentFacts& facts)
{
    std::vector<AgentRowView> rows;
    for (AgentTarget target : agent::allAgentTargets) {
        AgentRowView row;
        row.target = target;
        // The length is passed explicitly, so the conversion does not depend on a terminating
        // zero.
        row.name = QString::fromUtf8(agent::displayName(target).data(), int(agent::displayName(target).size()));
        row.icon = icon(target);
        const auto found = facts.statuses.find(target);
        // std::nullopt and AgentStatus have no common type, so the found value is wrapped in an
        // optional first.
        const std::optional<AgentStatus> status =
            found == facts.statuses.end() ? std::nullopt : std::optional<AgentStatus>(found->second);
        const bool outdated = holds(facts.outdated, target);
        row.detail = outdated ? "Asks before each tool: Update lets them run." : agentDetail(target, status, false);
        // Testing for a missing status here also guards the dereference in the else branch. A
        // target that is available but being changed shows the spinner instead of add.
        if (holds(facts.working, target) || !status) {
            row.control = AgentControl::spinner;
        } else {
            switch (*status) {
            case AgentStatus::notInstalled: row.control = AgentControl::getIt; break;
            case AgentStatus::available: row.control = AgentControl::add; break;
            case AgentStatus::added: row.control = AgentControl::added; break;
            case AgentStatus::outdated: row.control = AgentControl::update; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

QString agentBoxTitle() { return "Edit with your AI agent"; }

QString agentBoxText()
{
    return "Ask Claude, ChatGPT or Codex to edit a recording for you: zooms, cuts, subtitles, a polished cursor. Once "
           "added, it can read your recordings (frames, transcripts, clicks and key timing) and edit them, without a "
           "prompt before each tool; Ctrl+Z undoes any edit.";
}

} // namespace qc::permissionsui
