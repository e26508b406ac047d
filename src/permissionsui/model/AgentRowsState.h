#pragma once

#include "agentsetup/ClaudeIntegration.h"
#include "base/jobs/BackgroundJobs.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// The agent applications' rows of the setup window: their statuses, which need an update,
// which are being changed and the last failure. Reading and changing the applications'
// settings runs in the background; results are assigned on the main thread. Main thread.
class AgentRowsState : public QObject {
    Q_OBJECT
public:
    using AgentStatuses = std::map<agent::AgentTarget, agent::AgentStatus>;

    // `agents` reads and changes the applications' settings; unset members leave the rows as
    // they are.
    explicit AgentRowsState(agent::AgentConfiguration agents, QObject* parent = nullptr);

    // Empty until the first refresh finished.
    const AgentStatuses& agentStatuses() const { return agentStatuses_; }
    const std::vector<agent::AgentTarget>& outdated() const { return outdated_; }
    void setOutdated(std::vector<agent::AgentTarget> targets);
    // The target of the latest change still running.
    std::optional<agent::AgentTarget> agentWorking() const;
    bool agentWorking(agent::AgentTarget target) const;
    const std::optional<std::string>& agentProblem() const { return agentProblem_; }
    // Reads the statuses and the targets needing an update again, in the background; `then`
    // runs once they are assigned.
    void refreshAgents(std::function<void()> then = {});
    // Adds (true) or removes the entry of one target in the background, then reads every
    // status again. Changes may overlap: each target shows as working until its own change
    // has finished and the statuses after it are read.
    void changeAgent(agent::AgentTarget target, bool add);

signals:
    void agentsChanged();

private:
    agent::AgentConfiguration agents_;
    AgentStatuses agentStatuses_;
    std::vector<agent::AgentTarget> outdated_;
    std::vector<agent::AgentTarget> working_; // in the order the changes started
    std::optional<std::string> agentProblem_;
    JobLine jobs_{"AI agent settings"};
};

} // namespace qc
