#pragma once

namespace qc::test {

// Lets the event loop run for a while, as the application's would, so queued calls and
// timers of the code under test get their turn.
void spinEventLoop(double seconds);

} // namespace qc::test
