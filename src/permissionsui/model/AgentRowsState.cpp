/*
 * Keeps the agent rows in step with settings that are read and changed through callbacks run as
 * jobs. changeAgent() marks its target in working_, runs the change, then goes through
 * refreshAgents() and clears the mark only when the new statuses are in place. Listeners learn of
 * each step through agentsChanged().
 */
#include "permissionsui/model/AgentRowsState.h"

#include <algorithm>

namespace qc {

AgentRowsState::AgentRowsState(agent::AgentConfiguration agents, QObject* parent)
    : QObject(parent), agents_(std::move(agents))
{
}

void AgentRowsState::setOutdated(std::vector<agent::AgentTarget> targets)
{
    outdated_ = std::move(targets);
    emit agentsChanged();
}

std::optional<agent::AgentTarget> AgentRowsState::agentWorking() const
{
    if (working_.empty())
        return std::nullopt;
    return working_.back();
}

bool AgentRowsState::agentWorking(agent::AgentTarget target) const
{
    return std::find(working_.begin(), working_.end(), target) != working_.end();
}

void AgentRowsState::refreshAgents(std::function<void()> then)
{
    // Both readers are required. Without them then still runs, before this call returns, so
    // changeAgent() can clear its mark.
    if (!agents_.status || !agents_.needingUpdate) {
        if (then)
            then();
        return;
    }
    struct Read {
        AgentStatuses statuses;
        std::vector<agent::AgentTarget> outdated;
    };
    // The job works on a copy of the callbacks and fills a local Read, so no member is touched
    // until the second function assigns the results together.
    jobs_.each(
        [configuration = agents_] {
            Read read;
            for (agent::AgentTarget target : agent::allAgentTargets)
                read.statuses[target] = configuration.status(target);
            read.outdated = configuration.needingUpdate();
            return read;
        },
        [this, then = std::move(then)](Read read) {
            agentStatuses_ = std::move(read.statuses);
            outdated_ = std::move(read.outdated);
            emit agentsChanged();
            if (then)
                then();
        });
}

void AgentRowsState::changeAgent(agent::AgentTarget target, bool add)
{
    if (!agents_.change)
        return;
    working_.push_back(target);
    // A new change clears the last failure, whichever target it belonged to.
    agentProblem_.reset();
    emit agentsChanged();
    jobs_.each([change = agents_.change, target, add] { return change(target, add); },
               [this, target](Result<void, std::string> done) {
                   // A success leaves alone the failure of another change that finished meanwhile.
                   if (!done) {
                       agentProblem_ = std::string(agent::displayName(target)) + ": " + done.error();
                       emit agentsChanged();
                   }
                   refreshAgents([this, target] {
                       // Only this change's own mark goes: another change still running keeps its
                       // line busy.
                       working_.erase(std::find(working_.begin(), working_.end(), target));
                       emit agentsChanged();
                   });
               });
}

} // namespace qc
