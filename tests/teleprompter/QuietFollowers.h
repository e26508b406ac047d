/*
 * Stands in for voice following without any sound: starting succeeds at once, and signals go out
 * only when a test calls for them. The factory hands each follower to its caller and remembers the
 * newest, through which the test drives it.
 */
#pragma once

// Followers that hear nothing: the tests tell them which state to report, or make them fail.

#include "teleprompter/model/VoiceFollowing.h"

namespace qc::teleprompter {

class QuietFollower : public VoiceFollowing {
public:
    QCoro::Task<Result<void, std::string>> start(int, std::optional<std::string>) override
    {
        co_return Result<void, std::string>();
    }
    void setPaused(bool paused) override { paused_ = paused; }
    bool isPaused() const override { return paused_; }
    void resetTracker(int) override {}
    void stop() override {}
    void report(TrackingState state) { emit output(TrackingOutput{1, 2.0, state, 0.8}); }
    void pass(const TrackingOutput& out) { emit output(out); }
    void fail(const QString& message) { emit failure(message); }
    void interrupt(bool restarting) { emit interrupted(restarting); }

private:
    bool paused_ = false;
};

class QuietFollowers : public VoiceFollowers {
public:
    std::unique_ptr<VoiceFollowing> make(const ScriptDocument&) override
    {
        auto follower = std::make_unique<QuietFollower>();
        // Not owned: the pointer holds only while the caller keeps the follower, and the next make
        // replaces it.
        last = follower.get();
        return follower;
    }
    bool needsDownloadedModel(PrompterLanguage) const override { return false; }
    QuietFollower* last = nullptr;
};

} // namespace qc::teleprompter
