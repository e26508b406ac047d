/*
 * Checks that a coroutine waiting on qc::NextSignal is resumed once, and from the event loop, when
 * the signal fires several times before that loop runs.
 */
#include "base/jobs/NextSignal.h"

#include "support/EventLoop.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

struct Progress {
    int woken = 0;
    int finished = 0;
};

// Still suspended in the sleep when a surplus resume would arrive, which would end the sleep early
// or run on twice.
QCoro::Task<> waitThenSleep(QObject* sender, Progress& progress)
{
    co_await qc::NextSignal(sender, &QObject::objectNameChanged);
    ++progress.woken;
    co_await QCoro::sleepFor(50ms);
    ++progress.finished;
}

QCoro::Task<> waitOnce(QObject* sender, Progress& progress)
{
    co_await qc::NextSignal(sender, &QObject::objectNameChanged);
    ++progress.woken;
    ++progress.finished;
}

} // namespace

// Three firings before the event loop runs: the coroutine is resumed once, whether it is then
// waiting on something else or has already ended.
TEST(NextSignal, SeveralFiringsResumeTheWaitOnce)
{
    for (const bool sleeps : {true, false}) {
        QObject sender;
        Progress progress;
        // The task runs at once up to its first co_await, so the wait is in place before the names
        // change.
        auto task = sleeps ? waitThenSleep(&sender, progress) : waitOnce(&sender, progress);
        // Each name differs from the last, since Qt emits objectNameChanged only for a real
        // change.
        sender.setObjectName("a");
        sender.setObjectName("b");
        sender.setObjectName("c");
        EXPECT_EQ(progress.woken, 0) << "the wait goes on from the event loop, not inside the emission";
        qc::test::spinEventLoop(0.3);
        EXPECT_EQ(progress.woken, 1) << (sleeps ? "sleeping after the wait" : "ended after the wait");
        EXPECT_EQ(progress.finished, 1);
    }
}
