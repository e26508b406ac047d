#pragma once

#include <functional>

namespace qc::test {

// Lets the event loop run for a while, as the application's would, so queued calls and
// timers of the code under test get their turn.
void spinEventLoop(double seconds);

// Runs the event loop until `done` answers true, for at most `seconds`; answers whether it did.
bool waitUntil(const std::function<bool()>& done, double seconds = 30);

// As waitUntil, and `done` must still hold once everything the program has queued by then
// (layouts, queued calls, deferred updates) has been handled: a state that holds for a
// moment between a change and its layout does not count.
bool waitUntilSettled(const std::function<bool()>& done, double seconds = 30);

// Runs the event loop until everything the program queued before this call (posted events,
// queued calls, timers due at once) has run, for at most `seconds`: the barrier a check that
// something did not happen waits for. Answers whether it came.
bool waitUntilQueuedWorkRan(double seconds = 60);

// Runs the event loop until the shared worker pool has finished every request given to it and
// what they queued for the main thread has run, for at most `seconds`: the barrier a check that
// a background result was dropped waits for. Answers whether it came.
bool waitUntilBackgroundWorkRan(double seconds = 60);

} // namespace qc::test
