#include "shell/app/QuitSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>
#include <vector>

namespace {

struct sigaction currentAction(int signal)
{
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

// Handles events until `received` holds `count` numbers or 20 s pass.
void waitForCount(const std::vector<int>& received, std::size_t count)
{
    QDeadlineTimer deadline(20000);
    while (received.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Each quit signal reaches the main thread as its number, also when it lands on another
// thread; while the object lives the process survives them, and afterwards each signal is
// handled as before. A signal the process was ignoring stays ignored.
TEST(QuitSignals, BringEachSignalToTheEventLoopAndRestoreTheOldHandling)
{
    const auto ignoredBefore = currentAction(SIGHUP);
    ::signal(SIGHUP, SIG_IGN);
    // Handled as usual when the object comes, whatever started the test (a shell running it in
    // the background has it ignored).
    const auto interruptBefore = currentAction(SIGINT);
    ::signal(SIGINT, SIG_DFL);
    const auto termBefore = currentAction(SIGTERM);
    {
        std::vector<int> received;
        qc::shell::QuitSignals quitSignals([&received](int number) { received.push_back(number); });
        ASSERT_TRUE(quitSignals.installed());

        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGINT), 0);
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0); // delivered to any thread of the process
        ASSERT_EQ(::raise(SIGHUP), 0);             // ignored, as it was before
        waitForCount(received, 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGTERM}));
        EXPECT_EQ(currentAction(SIGHUP).sa_handler, SIG_IGN);
        EXPECT_STREQ(qc::shell::QuitSignals::name(SIGINT), "SIGINT");
    }
    EXPECT_EQ(currentAction(SIGTERM).sa_handler, termBefore.sa_handler);
    EXPECT_EQ(currentAction(SIGINT).sa_handler, SIG_DFL);

    // A second object after the first works the same, here with SIGHUP handled as usual.
    ::signal(SIGHUP, SIG_DFL);
    {
        std::vector<int> again;
        qc::shell::QuitSignals quitSignals([&again](int number) { again.push_back(number); });
        ASSERT_EQ(::raise(SIGHUP), 0);
        waitForCount(again, 1);
        EXPECT_EQ(again, std::vector<int>{SIGHUP});
    }
    ::sigaction(SIGHUP, &ignoredBefore, nullptr);
    ::sigaction(SIGINT, &interruptBefore, nullptr);
}

} // namespace
