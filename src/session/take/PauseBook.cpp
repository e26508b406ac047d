/*
 * Books each pause on both clocks when it closes and works out the recorded length from the wall
 * clock.
 */
#include "session/take/PauseBook.h"

#include <algorithm>

namespace qc {

void PauseBook::begin(double hostNow, double wallNow)
{
    pauseHostStart = hostNow;
    pausedSince = wallNow;
}

void PauseBook::end(double hostNow, double wallNow)
{
    if (pauseHostStart)
        pauses.emplace_back(*pauseHostStart, hostNow);
    if (pausedSince)
        pausedTotal += wallNow - *pausedSince;
    pauseHostStart.reset();
    pausedSince.reset();
}

double PauseBook::recordedDuration(double takeStart, double wallAt) const
{
    // A running pause counts too: start 100, 5 paused, paused since 130, asked at 140 gives 40 -
    // 15 = 25.
    const double running = pausedSince ? wallAt - *pausedSince : 0.0;
    return std::max(0.0, (wallAt - takeStart) - (pausedTotal + running));
}

} // namespace qc
