/*
 * Checks how a time in seconds becomes text, spoken words, ruler steps and ruler labels at a given
 * frame rate. Most tests are tables of inputs and exact results, where odd input such as NaN,
 * infinity, negative times or a rate of 0 must still give a defined result. Positions cut a part
 * frame or hundredth off, while ruler labels and minutesSeconds round to the nearest, so the same
 * time can read differently in each.
 */
#include "model/timecode/Timecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qc {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using Style = Timecode::Style;

TEST(Timecode, Position)
{
    // At 30 fps, 61.5 s is 61 whole seconds and 0.5 * 30 = 15 frames, so 01:01:15. Hours appear
    // only once there are some, and the seconds style never shows them: 3725.5 s is 62:05.50.
    // Negative times and NaN count as 0, and rates of 0 or less give what 1 fps would. Infinity in
    // the seconds style is held at 2^62 s, which is the long minute count plus 4 s.
    struct Case {
        int fps;
        Style style;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {30, Style::timecode, 0, "00:00:00"},
        {30, Style::timecode, 61.5, "01:01:15"},
        {30, Style::timecode, 3661.0, "1:01:01:00"},
        {30, Style::timecode, -3, "00:00:00"},
        {30, Style::timecode, 1.0 / 30 * 7, "00:00:07"}, // a frame time a hair below its frame still counts
        {25, Style::timecode, 3599.99, "59:59:24"},
        {30, Style::timecode, 36000 * 10 + 5, "100:00:05:00"},
        {30, Style::seconds, 61.257, "1:01.25"},
        {30, Style::seconds, 0.999, "0:00.99"},
        {30, Style::seconds, 3725.5, "62:05.50"},
        {30, Style::seconds, -1, "0:00.00"},
        // Inputs that once had no defined result.
        {30, Style::timecode, nan, "00:00:00"},
        {30, Style::seconds, nan, "0:00.00"},
        {30, Style::timecode, -inf, "00:00:00"},
        {30, Style::seconds, inf, "76861433640456465:04.00"},
        {0, Style::timecode, 61.5, "01:01:00"},
        {-30, Style::timecode, 3.9, "00:03:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Timecode{c.fps}.position(c.seconds, c.style), c.text) << c.seconds << " s at " << c.fps;

    // Huge times stay in range: a defined text, no overflow.
    for (const double huge : {inf, 1e300, 9.3e18}) {
        // 9.3e18 lies just above the largest signed 64-bit integer, about 9.22e18, so converting
        // it without a limit would be undefined. The largest int as rate also strains the product
        // of seconds and frames.
        EXPECT_FALSE(Timecode{30}.position(huge, Style::timecode).empty());
        EXPECT_FALSE(Timecode{std::numeric_limits<int>::max()}.position(huge, Style::timecode).empty());
    }
}

// The position as a screen reader speaks it: every part named, so that minutes and seconds are
// never heard as hours and minutes.
TEST(Timecode, SpokenPosition)
{
    // Leading parts that are zero are left out, but once hours are spoken the minutes stay even at
    // 0, as in 3605 s. A count of 1 takes the singular, while seconds with decimals stay plural.
    const struct {
        int fps;
        Style style;
        double seconds;
        const char* spoken;
    } cases[] = {
        {30, Style::timecode, 0, "0 seconds, frame 0"},
        {30, Style::timecode, 1.0 + 1.0 / 30, "1 second, frame 1"},
        {30, Style::timecode, 145.0 + 14.0 / 30, "2 minutes 25 seconds, frame 14"},
        {30, Style::timecode, 61.5, "1 minute 1 second, frame 15"},
        {30, Style::timecode, 3605.0, "1 hour 0 minutes 5 seconds, frame 0"},
        {25, Style::timecode, 7322.0 + 0.04, "2 hours 2 minutes 2 seconds, frame 1"},
        {30, Style::timecode, nan, "0 seconds, frame 0"},
        {30, Style::seconds, 3725.5, "62 minutes 5.50 seconds"},
        {30, Style::seconds, 60.0, "1 minute 0.00 seconds"},
        {30, Style::seconds, 0.999, "0.99 seconds"},
        {30, Style::seconds, -1, "0.00 seconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Timecode{c.fps}.spokenPosition(c.seconds, c.style), c.spoken) << c.seconds << " s at " << c.fps;
}

TEST(Timecode, RulerStep)
{
    // The step is the smallest one offered that spans at least the spacing. At 1000 points per
    // second and 60 points, one frame of 1/30 s covers 33.3 points, too few, and two cover 66.7,
    // so the step is 2/30 s. At 59.9 points per second one second just misses 60, so it becomes 2
    // s. 1200 s is the longest step and also the answer when scale or spacing is unusable.
    struct Case {
        int fps;
        double pointsPerSecond;
        double spacing;
        double step;
    };
    const Case cases[] = {
        {30, 1000, 60, 2.0 / 30},
        {30, 10, 60, 10},
        {30, 0.01, 60, 1200},
        {30, 60, 60, 1},
        {30, 59.9, 60, 2},
        {30, 1e9, 60, 1.0 / 30},
        {1, 1000, 60, 1}, // no frame steps at 1 fps
        {0, 1000, 60, 1},
        {30, 0, 60, 1200},
        {30, -5, 60, 1200},
        {30, nan, 60, 1200},
        {30, 1000, nan, 1200},
        {30, inf, 60, 1.0 / 30},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Timecode{c.fps}.rulerStep(c.pointsPerSecond, c.spacing), c.step)
            << c.pointsPerSecond << " pt/s, spacing " << c.spacing << " at " << c.fps;
}

// The frame steps offered, found by widening the scale until each next one is chosen.
std::vector<int> frameSteps(int fps)
{
    std::vector<int> steps;
    const Timecode timecode{fps};
    for (int frames = 1; frames < fps; ++frames) {
        // At this scale a step of this many frames spans exactly 60 points. If it is offered it is
        // chosen; if not, a longer step comes back and the count does not match. For 25 fps, 2
        // frames gives 5 frames back, so 2 is not listed.
        const double step = timecode.rulerStep(fps * 60.0 / frames, 60);
        if (step < 1 && std::lround(step * fps) == frames)
            steps.push_back(frames);
    }
    return steps;
}

TEST(Timecode, RulerStepOffersFrameStepsThatDivideASecond)
{
    EXPECT_EQ(frameSteps(25), (std::vector<int>{1, 5}));
    EXPECT_EQ(frameSteps(24), (std::vector<int>{1, 2, 3, 4, 6, 8, 12}));
    EXPECT_EQ(frameSteps(30), (std::vector<int>{1, 2, 3, 5, 6, 10, 15}));
    EXPECT_EQ(frameSteps(60), (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30}));
    EXPECT_EQ(frameSteps(7), (std::vector<int>{1}));
    // A huge rate costs only the square root of it.
    EXPECT_DOUBLE_EQ(Timecode{2147483646}.rulerStep(1e-300, 60), 1200);
}

TEST(Timecode, RulerLabel)
{
    // Rounds to the nearest frame first, then leaves the frame part out if it is 0: 1.49 s at 30
    // fps is 44.7 frames, so 45, or 0:01:15. Rounding can carry, as 59.99 s gives 1800 frames and
    // 1:00. A rate of 0 acts as 1 fps, so 1.5 s becomes 0:02.
    struct Case {
        int fps;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {30, 1.0, "0:01"},
        {30, 1.5, "0:01:15"},
        {30, 1.49, "0:01:15"},
        {30, 59.99, "1:00"},
        {30, 0, "0:00"},
        {30, -1, "0:00"},
        {30, 3600, "60:00"},
        {24, 0.5, "0:00:12"},
        {30, nan, "0:00"},
        {0, 1.5, "0:02"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Timecode{c.fps}.rulerLabel(c.seconds), c.text) << c.seconds << " s at " << c.fps;
    EXPECT_FALSE(Timecode{30}.rulerLabel(inf).empty());
}

TEST(Timecode, MinutesSeconds)
{
    // Halves round up before minutes are split off, so 59.5 s reads 1:00 and never 0:60.
    const std::pair<double, const char*> cases[] = {
        {59.5, "1:00"}, {59.4, "0:59"}, {3600, "60:00"}, {0, "0:00"}, {-10, "0:00"},
        {0.5, "0:01"},  {nan, "0:00"},  {-inf, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Timecode::minutesSeconds(seconds), text) << seconds;
    EXPECT_FALSE(Timecode::minutesSeconds(inf).empty());
}

TEST(Timecode, StyleRawValues)
{
    for (const Style style : {Style::timecode, Style::seconds})
        EXPECT_EQ(Timecode::style(Timecode::rawValue(style)), style);
    EXPECT_EQ(Timecode::rawValue(Style::seconds), "seconds");
    // Matching is exact, including case, and an unknown word gives no style; falling back is left
    // to the caller.
    EXPECT_FALSE(Timecode::style("frames"));
    EXPECT_FALSE(Timecode::style("Seconds"));
    EXPECT_FALSE(Timecode::style(""));
}

} // namespace
} // namespace qc
