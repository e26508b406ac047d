// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "capture/pointer/CursorTracker.h"

#include "platform/clock/HostClock.h"

#include <QCoreApplication>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace qc {
namespace {

// A pointer moved as a fast mouse reports, 1000 times a second, each move to a place of its own.
TEST(CursorTracker, TakesEveryMoveOfAFastPointerAtItsOwnTimeAndPlace)
{
    constexpr int kMoves = 1000;
    auto placeOf = [](int i) { return std::pair{200 + (i * 7) % 1400, 150 + (i * 3) % 700}; };
    CursorTracker tracker;
    tracker.start(QRectF(0, 0, 1920, 1080));

    std::vector<double> sentAt(kMoves);
    std::atomic<bool> done{false};
    std::thread mover([&] {
        test::FakeInput user;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kMoves; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000 * i));
            const auto [x, y] = placeOf(i);
            sentAt[i] = HostClock::now();
            XTestFakeMotionEvent(user.display(), -1, x, y, CurrentTime);
            XFlush(user.display());
        }
        XSync(user.display(), False);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    mover.join();
    const double end = HostClock::now() + 0.3;
    while (HostClock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto result = tracker.stop();

    // Less the first and the last sample, which the tracker takes itself.
    ASSERT_EQ(result.samples.size(), std::size_t(kMoves) + 2) << "no move is merged or lost";
    int misplaced = 0, early = 0, late = 0;
    for (int i = 0; i < kMoves; ++i) {
        const CursorSample& s = result.samples[std::size_t(i) + 1];
        const auto [x, y] = placeOf(i);
        misplaced += std::lround(s.x * 1920) != x || std::lround(s.y * 1080) != y ? 1 : 0;
        // The server stamps in whole milliseconds, never before the move was sent.
        early += s.t < std::floor(sentAt[i] * 1000) / 1000 - 1e-9 ? 1 : 0;
        // A second covers a very busy machine.
        late += s.t > sentAt[i] + 1.0 ? 1 : 0;
    }
    EXPECT_EQ(misplaced, 0) << "each sample lies where its own move put the pointer";
    EXPECT_EQ(early, 0) << "no sample is ahead of its time";
    EXPECT_EQ(late, 0);
}

} // namespace
} // namespace qc
