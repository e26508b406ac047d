#pragma once

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace qc::test {

// Waits until `done` holds, at most `seconds`; lets a Qt event loop run meanwhile when the
// program has one, so queued calls of the code under test get their turn.
template <class Condition>
bool waitFor(Condition done, double seconds = 15)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace qc::test
