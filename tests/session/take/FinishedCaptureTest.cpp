/*
 * Checks how a take's timing becomes its saved track. PauseBook collects pauses on two clocks and
 * takes them off the recorded length, and buildTrack turns a cursor result and the take's clocks
 * into a track whose JSON text leaves out absent optional values.
 */
#include "session/take/FinishedCapture.h"
#include "session/take/PauseBook.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

TEST(PauseBook, TwoPausesOnTwoClocksAndTheLengthNeverBelowZero)
{
    PauseBook book;
    const double start = 1000;
    book.begin(50, start + 5);
    EXPECT_TRUE(book.isPaused());
    // The pause still runs, so the length stops where it began: 7 seconds have passed, but the 2
    // since the pause don't count.
    EXPECT_DOUBLE_EQ(book.recordedDuration(start, start + 7), 5);
    book.end(53, start + 8);
    book.begin(60, start + 15);
    book.end(63, start + 18);
    book.end(70, start + 19); // no pause runs: nothing changes
    // Two finished pauses of 3 seconds each come off: 20 - 3 - 3 = 14. The list of pauses checked
    // below keeps the first clock's times.
    EXPECT_DOUBLE_EQ(book.recordedDuration(start, start + 20), 14);
    EXPECT_DOUBLE_EQ(book.recordedDuration(start, start - 1), 0);
    EXPECT_EQ(book.pauses, (std::vector<std::pair<double, double>>{{50, 53}, {60, 63}}));
}

TEST(FinishedCapture, ATakeWithoutPausesClickTargetsOrWebcamLeavesThoseKeysOutAndKeepsEmptyLists)
{
    CursorTracker::Result result;
    TakeClocks clocks;
    clocks.firstScreenFrame = 10;
    clocks.displayBounds = QRectF(100, 100, 640, 480);
    clocks.mode = CaptureMode::area;
    const auto track = buildTrack(result, clocks);
    EXPECT_FALSE(track.pauses);
    EXPECT_FALSE(track.clickTargets);
    EXPECT_FALSE(track.cameraOffset);
    EXPECT_TRUE(track.keys && track.keys->empty());
    EXPECT_TRUE(track.releases && track.releases->empty());
    EXPECT_TRUE(track.carets && track.carets->empty());
    EXPECT_TRUE(track.apps && track.apps->empty());
    EXPECT_EQ(track.screenWidth, 640);
    EXPECT_EQ(track.screenHeight, 480);
    EXPECT_EQ(track.captureMode, "area");
    const auto json = nlohmann::json::parse(track.text());
    for (const char* key : {"keys", "keyKinds", "releases", "carets", "apps", "audioTracks"})
        EXPECT_TRUE(json.contains(key)) << key;
    for (const char* key : {"pauses", "clickTargets", "cameraOffset"})
        EXPECT_FALSE(json.contains(key)) << key;
}

TEST(FinishedCapture, AnEarlierWebcamGivesANegativeOffset)
{
    TakeClocks clocks;
    clocks.firstScreenFrame = 10;
    clocks.firstCameraFrame = 9.75;
    // The offset is camera minus screen: 9.75 - 10 = -0.25. An absent offset becomes 0 and fails
    // too.
    EXPECT_DOUBLE_EQ(buildTrack({}, clocks).cameraOffset.value_or(0), -0.25);
}

} // namespace
} // namespace qc
