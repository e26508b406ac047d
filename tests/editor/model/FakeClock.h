#pragma once

#include "editor/clock/EditorClock.h"

#include <chrono>
#include <map>
#include <memory>

namespace qc::editor::test {

// A clock the test moves by hand: calls run, in time order, only inside `advance`.
class FakeClock final : public EditorClock {
public:
    using ms = std::chrono::milliseconds;

    std::unique_ptr<PendingCall> after(ms delay, std::function<void()> call) override
    {
        const auto id = next_++;
        calls_[{now_ + std::max(delay, ms(0)), id}] = std::move(call);
        return std::make_unique<Handle>(this, std::pair(now_ + std::max(delay, ms(0)), id));
    }

    std::chrono::system_clock::time_point wallNow() const override { return wallStart + now_; }

    // Moves the clock on by `span`, running every call that falls due on the way.
    void advance(ms span)
    {
        const ms until = now_ + span;
        while (!calls_.empty() && calls_.begin()->first.first <= until) {
            auto it = calls_.begin();
            now_ = it->first.first;
            auto call = std::move(it->second);
            calls_.erase(it);
            call();
        }
        now_ = until;
    }

    // Drops every waiting call, and what it holds, without running it.
    void clear()
    {
        auto calls = std::move(calls_);
        calls_.clear();
    }

    ms now() const { return now_; }
    std::size_t pending() const { return calls_.size(); }

    const std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::now();

private:
    using Key = std::pair<ms, unsigned long>;
    struct Handle final : PendingCall {
        Handle(FakeClock* clock, Key key) : clock(clock), key(key) {}
        ~Handle() override { clock->calls_.erase(key); }
        FakeClock* clock;
        Key key;
    };

    ms now_{0};
    unsigned long next_ = 0;
    std::map<Key, std::function<void()>> calls_;
};

} // namespace qc::editor::test
