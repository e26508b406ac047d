/*
 * Waits out the whole countdown on a timer, then reports it as not cancelled.
 */
#include "session/take/StandInEngines.h"

#include <QCoroTimer>

#include <chrono>

namespace qc {

QCoro::Task<bool> NoOverlays::countdown(int seconds)
{
    co_await QCoro::sleepFor(std::chrono::seconds(seconds));
    co_return true;
}

} // namespace qc
