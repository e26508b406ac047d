#include "support/EventLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace qc::test {

namespace {

// Runs the event loop for `milliseconds`, handling each event as it comes: the loop sleeps in
// its own wait, which a message on the bus, an X event or a child's output ends at once, so a
// process asking this one something (a screen reader asks the application a dozen questions of
// each event it hears) is answered at once, not after a pause of the test's. A thread with no
// event loop to run only sleeps.
void runLoopFor(int milliseconds)
{
    if (!QAbstractEventDispatcher::instance()) {
        QThread::msleep(std::max(milliseconds, 0));
        return;
    }
    bool due = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { due = true; });
    timer.start(std::max(milliseconds, 0));
    while (!due)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// How often a wait asks its question again: the state it waits for may come without an event
// of this process (a file another process writes, a worker thread's result).
constexpr int askEvery = 2;

} // namespace

void spinEventLoop(double seconds)
{
    runLoopFor(int(seconds * 1000));
    // Once more after the time is up, so that a timer which fell due within it has fired even
    // when one turn took long.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool waitUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    // Asked once per turn and its answer kept: a check that looks twice (the bar standing still
    // over two looks) would otherwise be asked again after it held, and could answer otherwise.
    bool held = done();
    while (!held && clock.elapsed() < seconds * 1000) {
        runLoopFor(askEvery);
        held = done();
    }
    return held;
}

bool waitUntilSettled(const std::function<bool()>& done, double seconds)
{
    return waitUntil(
        [&] {
            if (!done())
                return false;
            QCoreApplication::sendPostedEvents();
            return done();
        },
        seconds);
}

bool waitUntilQueuedWorkRan(double seconds)
{
    // A timer due at once runs after those queued before it, and after the events posted before
    // it; the queued call it makes, after the calls queued before that.
    bool ran = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QMetaObject::invokeMethod(&context, [&] { ran = true; }, Qt::QueuedConnection);
    });
    return waitUntil([&] { return ran; }, seconds);
}

bool waitUntilBackgroundWorkRan(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(0.0, seconds - double(clock.elapsed()) / 1000); };
    // A request that waits on the main thread still gets its answer: the loop runs meanwhile.
    return waitUntil([] { return QThreadPool::globalInstance()->waitForDone(0); }, seconds) &&
           waitUntilQueuedWorkRan(left());
}

} // namespace qc::test
