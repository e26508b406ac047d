#pragma once

#include "agent/config/ClaudeIntegration.h"
#include "permissions/RecordingPermission.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qc {

class PermissionBackend;

// The model behind a permissions screen: the status of a fixed list of kinds, read again
// twice a second while polling runs, so a change made in the desktop's settings shows within
// half a second. `statusesChanged` is emitted only when a status really changed. It also holds
// the agent applications' rows of the setup window: their statuses, which need an update,
// which are being changed and the last failure; the agent configuration runs on threads of its
// own and its results are assigned on the main thread. Main thread.
class PermissionsState : public QObject {
    Q_OBJECT
public:
    using Statuses = std::map<RecordingPermission, PermissionStatus>;

    // Reads every status and starts polling.
    PermissionsState(std::vector<RecordingPermission> permissions, PermissionBackend& backend,
                     QObject* parent = nullptr);

    const std::vector<RecordingPermission>& permissions() const { return permissions_; }
    const Statuses& statuses() const { return statuses_; }

    bool askedForScreen() const { return askedForScreen_; }
    void setAskedForScreen(bool asked);

    // Facts the window that shows this state keeps on it.
    bool setup = false;
    std::function<void()> willAsk = [] {};
    std::set<RecordingPermission> missingAtOpen;

    // Refreshes, then polls every 0.5 s; while polling runs it only refreshes.
    void start();
    void stop();
    bool polling() const { return timer_.isActive(); }
    // Reads every status; assigns and notifies only on a change.
    void refresh();

    // ---- The agent applications. ----
    // How they are read and changed; the window sets it. Unset members leave the rows as they are.
    agent::AgentConfiguration agents;
    using AgentStatuses = std::map<agent::AgentTarget, agent::AgentStatus>;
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
    void statusesChanged();
    void askedForScreenChanged();
    void agentsChanged();

private:
    std::vector<RecordingPermission> permissions_;
    PermissionBackend& backend_;
    Statuses statuses_;
    bool askedForScreen_ = false;
    QTimer timer_;
    AgentStatuses agentStatuses_;
    std::vector<agent::AgentTarget> outdated_;
    std::vector<agent::AgentTarget> working_; // in the order the changes started
    std::optional<std::string> agentProblem_;
};

} // namespace qc
