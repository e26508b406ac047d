#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace qc::editor {

// A call waiting to run on the main thread. Destroying the handle cancels the call and releases
// what it captured; a call that already ran is not affected.
class PendingCall {
public:
    virtual ~PendingCall() = default;
};

// Every delay of the editor model goes through this, so that tests run the edit cycle, the
// autosave and the agent cover on a clock they move by hand. Main thread.
class EditorClock {
public:
    virtual ~EditorClock() = default;

    // Runs `call` once on the main thread after `delay` (at once, on the next turn of the event
    // loop, for a delay of 0 or less).
    virtual std::unique_ptr<PendingCall> after(std::chrono::milliseconds delay, std::function<void()> call) = 0;

    // The wall-clock time, against which file modification times are aged.
    virtual std::chrono::system_clock::time_point wallNow() const = 0;

    // The clock of the running program: Qt timers and the system's wall clock.
    static std::shared_ptr<EditorClock> system();
};

} // namespace qc::editor
