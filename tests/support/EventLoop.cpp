#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace qc::test {

void spinEventLoop(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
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
