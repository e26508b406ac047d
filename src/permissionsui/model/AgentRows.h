#pragma once

#include "agentsetup/AgentTargets.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace qc::permissionsui {

// What the setup window's agent box shows of the agent applications, worked out from the
// permissions state's agent members.
struct AgentFacts {
    std::map<agent::AgentTarget, agent::AgentStatus> statuses; // no entry: not read yet
    std::vector<agent::AgentTarget> outdated;
    std::vector<agent::AgentTarget> working;
};

enum class AgentControl { spinner, getIt, add, added, update };

struct AgentRowView {
    agent::AgentTarget target{};
    QString name;
    QString icon;
    QString detail;
    AgentControl control = AgentControl::spinner;
};

// One line per agent application, in target order.
std::vector<AgentRowView> agentRows(const AgentFacts& facts);

// The one-line status sentence of an agent application; `runsHere` says whether its entry
// runs this executable (only read for an outdated entry).
QString agentDetail(agent::AgentTarget target, std::optional<agent::AgentStatus> status, bool runsHere);

// Where the agent application is downloaded.
QString downloadPage(agent::AgentTarget target);

QString agentBoxTitle();
QString agentBoxText();

} // namespace qc::permissionsui
