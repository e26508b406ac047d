#include "base/jobs/BackgroundJobs.h"
#include "base/jobs/CaughtWork.h"

#include "support/EventLoop.h"

#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qc {
namespace {

using test::waitUntil;

TEST(JobLine, OnlyTheNewestRequestIsDeliveredAndOnTheMainThread)
{
    JobLine line("test");
    std::vector<int> delivered;
    std::atomic<bool> release{false};
    const auto mainThread = std::this_thread::get_id();
    bool onMain = true;
    // The first request is still working when the second starts: its result is stale.
    line.latest([&] { while (!release) std::this_thread::yield(); return 1; },
                [&](int v) { delivered.push_back(v); onMain = onMain && std::this_thread::get_id() == mainThread; });
    const auto tag = line.latest([] { return 2; }, [&](int v) { delivered.push_back(v); });
    release = true;
    ASSERT_TRUE(test::waitUntilBackgroundWorkRan());
    EXPECT_EQ(delivered, std::vector<int>{2});
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(line.current(tag));
}

TEST(JobLine, EachDeliversEveryResultAndNothingAfterTheLineIsGone)
{
    std::vector<int> delivered;
    {
        JobLine line("test");
        line.each([] { return 1; }, [&](int v) { delivered.push_back(v); });
        line.each([] { return 2; }, [&](int v) { delivered.push_back(v); });
        ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    }
    std::atomic<bool> release{false};
    {
        JobLine line("test");
        line.each([&] { while (!release) std::this_thread::yield(); return 3; },
                  [&](int v) { delivered.push_back(v); });
    }
    release = true;
    ASSERT_TRUE(test::waitUntilBackgroundWorkRan());
    EXPECT_EQ(delivered.size(), 2u) << "a result for a line that is gone is dropped";
}

TEST(InBackground, WorkThatThrowsDeliversNothingAndAGoneOwnerGetsNothing)
{
    bool delivered = false;
    inBackground(nullptr, "test", []() -> int { throw std::runtime_error("disk on fire"); },
                 [&](int) { delivered = true; });
    auto owner = std::make_unique<QObject>();
    std::atomic<bool> release{false};
    inBackground(owner.get(), "test", [&] { while (!release) std::this_thread::yield(); return 1; },
                 [&](int) { delivered = true; });
    owner.reset();
    release = true;
    ASSERT_TRUE(test::waitUntilBackgroundWorkRan());
    EXPECT_FALSE(delivered);
}

TEST(AwaitInBackground, TheFutureCarriesTheResultOrWhatWasThrown)
{
    auto good = awaitInBackground([] { return 7; });
    good.waitForFinished();
    EXPECT_EQ(good.result(), 7);
    auto bad = awaitInBackground([]() -> int { throw std::runtime_error("no device"); });
    EXPECT_THROW(bad.waitForFinished(), std::runtime_error);
}

TEST(RunCaught, AnEscapingErrorBecomesOneSentenceForTheOwner)
{
    std::string told;
    runCaught("The screen capture", [] { throw std::runtime_error("the display went away"); },
              [&](const std::string& why) { told = why; });
    EXPECT_EQ(told, "The screen capture stopped: the display went away");
    told.clear();
    runCaught("The camera", [] {}, [&](const std::string& why) { told = why; });
    EXPECT_TRUE(told.empty());
}

// What a result's call holds is let go on the main thread, whichever of the two threads is done
// with the queued call last: a worker that is slow to return from queuing it must not be the one
// that destroys what the call captured (an editor's model, with its file watchers, once did).
TEST(OnMainThread, WhatTheCallHoldsIsLetGoOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> ran{0}, offMain{0};
    struct Held {
        Held(std::atomic<int>& offMain, std::thread::id main) : offMain(offMain), main(main) {}
        ~Held()
        {
            if (std::this_thread::get_id() != main)
                ++offMain;
        }
        std::atomic<int>& offMain;
        std::thread::id main;
    };
    constexpr int kCalls = 4000;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < kCalls / 4; ++i) {
                jobs::onMainThread([held = std::make_shared<Held>(offMain, mainThread), &ran] { ++ran; });
            }
        });
    // The main thread runs the calls while the workers still queue them, so that some are run
    // and done with before their worker is back from queuing.
    ASSERT_TRUE(waitUntil([&] { return ran == kCalls; }));
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(offMain.load(), 0) << "of " << kCalls << " calls";
}

} // namespace
} // namespace qc
