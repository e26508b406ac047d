/*
 * Reads the system's monotonic clock and joins seconds and nanoseconds into one double.
 */
#include "platform/clock/HostClock.h"

#include <ctime>

namespace qc {

double HostClock::now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace qc
