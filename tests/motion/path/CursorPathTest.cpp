/*
 * Checks CursorPath, which samples a target into a table of 240 entries a second, lets a spring
 * preset follow it, and answers position() from that table. The static helpers that work on
 * recorded samples come after: raw() and index() read them, cleaned() thins out short stops, and
 * withHolds() adds samples that keep the pointer still through gaps.
 */
#include "motion/path/CursorPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc {
namespace {

CursorSample at(double t, double x, double y)
{
    return {t, x, y, 0};
}

TEST(CursorPathTest, EntryCountCoversTheDurationAndNeverRunsAway)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The table has 240 entries a second plus two: 0 s gives 2 and 1 s gives 242. The longest,
    // 8,640,002, therefore stands for 36,000 s, or ten hours.
    const std::size_t longest = CursorPath::entryCount(CursorPath::longestDuration);
    EXPECT_EQ(longest, 8'640'002u);
    const struct {
        double duration;
        std::size_t entries;
    } cases[] = {{0, 2}, {1, 242}, {-3, 2}, {nan, 2}, {inf, longest}, {1e300, longest}, {-inf, 2}};
    // NaN and negative durations count as 0, and anything past the longest is cut to it, so the
    // size stays bounded.
    for (const auto& c : cases)
        EXPECT_EQ(CursorPath::entryCount(c.duration), c.entries) << c.duration;
    EXPECT_EQ(CursorPath(1, SmoothingPreset::smooth, {}).xs.size(), 242u);
}

TEST(CursorPathTest, SpringPresetsFollowAStepTowardsItWithoutOvershoot)
{
    // The step lies between two entries: entry 120 is at 0.5 s and still reads 0, entry 121 is at
    // about 0.504 s and reads 1. Rounding of 0.5 cannot flip either of them.
    const CursorPath::Target step = [](double t) { return PathPoint{t < 0.501 ? 0.0 : 1.0, 0.5}; };
    const struct {
        SmoothingPreset preset;
        // Entries 180 and 240 are at 0.75 s and 1 s, about a quarter and half a second after the
        // step.
        double at180, at240;
    } cases[] = {
        {SmoothingPreset::snappy, 0.956, 0.999},
        {SmoothingPreset::smooth, 0.840, 0.988},
        {SmoothingPreset::slow, 0.619, 0.914},
    };
    const CursorPath off(2, SmoothingPreset::off, step);
    ASSERT_EQ(off.xs.size(), 482u);
    EXPECT_EQ(off.xs[120], 0);
    EXPECT_EQ(off.xs[121], 1);
    for (const auto& c : cases) {
        const CursorPath path(2, c.preset, step);
        ASSERT_EQ(path.xs.size(), 482u);
        // The expected values are written to three decimals, so they may be off by up to 0.0005.
        EXPECT_NEAR(path.xs[180], c.at180, 0.0006);
        EXPECT_NEAR(path.xs[240], c.at240, 0.0006);
        EXPECT_EQ(path.xs[0], 0); // starts on the target at rest
        EXPECT_EQ(path.ys[300], 0.5);
        for (const double x : path.xs)
            EXPECT_LE(x, 1);
        // Same input, same bits.
        EXPECT_EQ(path.xs, CursorPath(2, c.preset, step).xs);
    }
}

TEST(CursorPathTest, PositionInterpolatesAndHoldsBothEnds)
{
    // With x equal to the time, each position read back shows directly which time was answered.
    const CursorPath path(1, SmoothingPreset::off, [](double t) { return PathPoint{t, 1 - t}; });
    const auto first = PathPoint{path.xs.front(), path.ys.front()};
    const auto last = PathPoint{path.xs.back(), path.ys.back()};
    EXPECT_EQ(path.position(-3), first);
    EXPECT_EQ(path.position(std::numeric_limits<double>::quiet_NaN()), first);
    EXPECT_EQ(path.position(5), last);
    // An entry number for this time would not fit an integer type, so the time has to be limited
    // before it is converted.
    EXPECT_EQ(path.position(1e300), last);
    EXPECT_EQ(path.position(std::numeric_limits<double>::infinity()), last);
    // Half a step past entry 120 lies midway between two entries, so this value can only come from
    // interpolation.
    EXPECT_NEAR(path.position(0.5 + CursorPath::step / 2).x, 0.5 + CursorPath::step / 2, 1e-12);
    EXPECT_EQ(CursorPath(0, SmoothingPreset::smooth, {}).position(0.3), PathPoint{});
}

TEST(CursorPathTest, RawInterpolatesBetweenSamples)
{
    const std::vector<CursorSample> samples{at(1, 0, 0), at(1.1, 0.4, 0.8), at(1.1, 1, 1)};
    // 1.025 is a quarter of the way from 1 to 1.1: 0.25 * 0.4 = 0.1 and 0.25 * 0.8 = 0.2.
    EXPECT_NEAR(CursorPath::raw(samples, 1.025).x, 0.1, 1e-12);
    EXPECT_NEAR(CursorPath::raw(samples, 1.025).y, 0.2, 1e-12);
    EXPECT_EQ(CursorPath::raw(samples, 0), (PathPoint{0, 0}));
    EXPECT_EQ(CursorPath::raw(samples, 9), (PathPoint{1, 1}));
    EXPECT_EQ(CursorPath::raw(samples, 1.1), (PathPoint{1, 1})); // equal times: the last of them
    EXPECT_EQ(CursorPath::raw({}, 1), PathPoint{});
    // Before the first sample the index is 0 too, so the result can be used as an index whenever
    // there are samples.
    EXPECT_EQ(CursorPath::index(samples, 0.5), 0u);
    EXPECT_EQ(CursorPath::index(samples, 1.05), 0u);
    EXPECT_EQ(CursorPath::index(samples, 1.1), 2u);
    // A path built over the samples reads them.
    const CursorPath path(samples, 2, SmoothingPreset::off);
    // 1.025 s is entry 246 of the table (246 / 240), so the raw value comes back without
    // smoothing.
    EXPECT_NEAR(path.position(1.025).x, 0.1, 1e-9);
}

TEST(CursorPathTest, CleanedKeepsRealStopsAndAddsHolds)
{
    const CursorSample a0 = at(0, 0.1, 0.1), b = at(0.03, 0.5, 0.5);
    const struct {
        const char* name;
        std::vector<CursorSample> in;
        std::vector<CursorSample> out;
    } cases[] = {
        {"short stop", {a0, at(0.01, 0.1, 0.1), at(0.02, 0.1, 0.1), b}, {a0, b}},
        {"long stop",
         {a0, at(0.1, 0.1, 0.1), at(0.2, 0.1, 0.1), at(0.23, 0.5, 0.5)},
         {a0, at(0.2, 0.1, 0.1), at(0.23, 0.5, 0.5)}},
        {"short stop at the end", {a0, b, at(0.04, 0.5, 0.5), at(0.05, 0.5, 0.5)}, {a0, b, at(0.05, 0.5, 0.5)}},
        {"two samples stay as they are", {a0, at(1, 0.5, 0.5)}, {a0, at(1, 0.5, 0.5)}},
        {"a gap gets a hold",
         {a0, at(0.01, 0.2, 0.2), at(1, 0.5, 0.5)},
         {a0, at(0.01, 0.2, 0.2), at(1 - 1.0 / 60, 0.2, 0.2), at(1, 0.5, 0.5)}},
    };
    // A stop shorter than 0.05 s shrinks to its first sample, and a longer one keeps its first and
    // last. The very last sample stays even after a short stop, so the recording keeps its length.
    for (const auto& c : cases)
        EXPECT_EQ(CursorPath::cleaned(c.in, 0.05), c.out) << c.name;
}

// raw() draws a straight line between samples, so without a hold the pointer would creep through
// the whole gap. The added sample repeats the old position 1/60 s before the next one; where the
// position does not change, none is needed.
TEST(CursorPathTest, WithHoldsRestsUntilJustBeforeTheNextPosition)
{
    const std::vector<CursorSample> moved{at(0, 0.1, 0.1), at(1, 0.5, 0.5)};
    const std::vector<CursorSample> held{at(0, 0.1, 0.1), at(1 - 1.0 / 60, 0.1, 0.1), at(1, 0.5, 0.5)};
    EXPECT_EQ(CursorPath::withHolds(moved, 0.1), held);
    const std::vector<CursorSample> still{at(0, 0.1, 0.1), at(1, 0.1, 0.1)};
    EXPECT_EQ(CursorPath::withHolds(still, 0.1), still);
}

} // namespace
} // namespace qc
