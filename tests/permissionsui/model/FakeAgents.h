/*
 * Stands in for the installed agent applications: tests set statuses, failures and holds, and
 * configuration() hands the code under test functions that answer from them. One mutex guards all
 * the state, since those functions may run on other threads than the test. A held change sleeps on
 * the condition variable until release() lets it go on.
 */
#pragma once

#include "agentsetup/ClaudeIntegration.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace qc::test {

// Agent applications whose answers the test sets. A change of a target listed in `held` waits
// until the test releases it, so that changes can be made to overlap. Any thread.
class FakeAgents {
public:
    void set(agent::AgentTarget target, agent::AgentStatus status)
    {
        std::lock_guard lock(mutex_);
        statuses_[target] = status;
    }
    void setOutdated(std::vector<agent::AgentTarget> targets)
    {
        std::lock_guard lock(mutex_);
        outdated_ = std::move(targets);
    }
    void failWith(agent::AgentTarget target, std::string message)
    {
        std::lock_guard lock(mutex_);
        failures_[target] = std::move(message);
    }
    void hold(agent::AgentTarget target)
    {
        std::lock_guard lock(mutex_);
        held_.insert(target);
    }
    void release(agent::AgentTarget target)
    {
        {
            std::lock_guard lock(mutex_);
            held_.erase(target);
        }
        // Several changes may wait here for different targets, so all are woken and each checks
        // its own target again. Waking one could pick a change that is still held.
        released_.notify_all();
    }
    std::vector<std::string> changes() const
    {
        std::lock_guard lock(mutex_);
        return changes_;
    }

    // The functions keep a pointer to this object, so it must outlive the configuration and
    // whatever still runs a change.
    agent::AgentConfiguration configuration()
    {
        agent::AgentConfiguration c;
        c.status = [this](agent::AgentTarget target) {
            std::lock_guard lock(mutex_);
            const auto found = statuses_.find(target);
            return found == statuses_.end() ? agent::AgentStatus::notInstalled : found->second;
        };
        c.needingUpdate = [this] {
            std::lock_guard lock(mutex_);
            return outdated_;
        };
        c.change = [this](agent::AgentTarget target, bool add) -> Result<void, std::string> {
            std::unique_lock lock(mutex_);
            // Noted before the wait and the failure check, so changes() also lists changes that
            // are held or that fail.
            changes_.push_back(std::string(add ? "add " : "remove ") + std::string(agent::displayName(target)));
            // Waiting gives up the mutex, so statuses can be read and release() can get in while a
            // change is held. A target that is not held passes straight through.
            released_.wait(lock, [&] { return !held_.contains(target); });
            // A failure set for a target stays set and leaves its status and the outdated list as
            // they were.
            if (const auto failure = failures_.find(target); failure != failures_.end())
                return fail(failure->second);
            statuses_[target] = add ? agent::AgentStatus::added : agent::AgentStatus::available;
            std::erase(outdated_, target);
            return {};
        };
        return c;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<agent::AgentTarget, agent::AgentStatus> statuses_;
    std::vector<agent::AgentTarget> outdated_;
    std::map<agent::AgentTarget, std::string> failures_;
    std::set<agent::AgentTarget> held_;
    std::vector<std::string> changes_;
};

} // namespace qc::test
