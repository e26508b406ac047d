#include "permissions/PermissionsState.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <thread>

namespace qc {

PermissionsState::PermissionsState(std::vector<RecordingPermission> permissions, PermissionBackend& backend,
                                   QObject* parent)
    : QObject(parent), backend_(backend)
{
    for (RecordingPermission kind : permissions)
        if (std::find(permissions_.begin(), permissions_.end(), kind) == permissions_.end())
            permissions_.push_back(kind);
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &PermissionsState::refresh);
    start();
}

void PermissionsState::setAskedForScreen(bool asked)
{
    askedForScreen_ = asked;
    emit askedForScreenChanged();
}

void PermissionsState::start()
{
    refresh();
    if (!timer_.isActive())
        timer_.start();
}

void PermissionsState::stop() { timer_.stop(); }

void PermissionsState::refresh()
{
    Statuses now;
    for (RecordingPermission kind : permissions_)
        now[kind] = permission::status(kind, backend_);
    if (now == statuses_)
        return;
    statuses_ = std::move(now);
    emit statusesChanged();
}

namespace {

// Runs `work` on a thread of its own and hands its result to `done` on the main thread, unless
// `owner` is gone by then.
template <class Work, class Done>
void inBackground(QObject* owner, Work work, Done done)
{
    QPointer<QObject> guard(owner);
    std::thread([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result = std::move(result), done = std::move(done)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace

void PermissionsState::setOutdated(std::vector<agent::AgentTarget> targets)
{
    outdated_ = std::move(targets);
    emit agentsChanged();
}

std::optional<agent::AgentTarget> PermissionsState::agentWorking() const
{
    if (working_.empty())
        return std::nullopt;
    return working_.back();
}

bool PermissionsState::agentWorking(agent::AgentTarget target) const
{
    return std::find(working_.begin(), working_.end(), target) != working_.end();
}

void PermissionsState::refreshAgents(std::function<void()> then)
{
    if (!agents.status || !agents.needingUpdate) {
        if (then)
            then();
        return;
    }
    struct Read {
        AgentStatuses statuses;
        std::vector<agent::AgentTarget> outdated;
    };
    inBackground(
        this,
        [configuration = agents] {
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

void PermissionsState::changeAgent(agent::AgentTarget target, bool add)
{
    if (!agents.change)
        return;
    working_.push_back(target);
    agentProblem_.reset();
    emit agentsChanged();
    inBackground(
        this, [change = agents.change, target, add] { return change(target, add); },
        [this, target](Result<void, std::string> done) {
            // A success leaves alone the failure of another change that finished meanwhile.
            if (!done) {
                agentProblem_ = std::string(agent::displayName(target)) + ": " + done.error();
                emit agentsChanged();
            }
            refreshAgents([this, target] {
                // Only this change's own mark goes: another change still running keeps its line busy.
                working_.erase(std::find(working_.begin(), working_.end(), target));
                emit agentsChanged();
            });
        });
}

} // namespace qc
