#pragma once

namespace qc {

// The host clock every capture engine stamps its frames, samples and events with: seconds on
// the system's monotonic clock, unaffected by changes of the wall-clock time. Any thread.
struct HostClock {
    static double now();
};

} // namespace qc
