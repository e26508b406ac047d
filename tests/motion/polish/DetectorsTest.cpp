/*
 * Checks the detectors that read a recording and supply the polish with facts: circling gestures,
 * stray clicks, stretches with speech and the caret track. Each table of cases sits close to a
 * limit, so a changed threshold shows up as a named case. The circle search answers with an
 * optional list that is empty only when the search was stopped.
 */
#include "motion/polish/Circles.h"
#include "motion/polish/Detectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace qc::CursorPolish {
namespace {

// Samples every 0.01 s of a loop around (cx, 500) on a 1000 × 1000 point screen, starting at
// `from` seconds, with horizontal radius a and vertical radius b in points.
std::vector<CursorSample> loop(double from, double seconds, double turns, double a, double b, double cx = 500)
{
    std::vector<CursorSample> out;
    const int steps = static_cast<int>(seconds / 0.01 + 0.5);
    // Both ends are included, so 0.09 s gives ten samples and 2 s gives 201.
    for (int i = 0; i <= steps; ++i) {
        const double angle = 2 * std::numbers::pi * turns * i / steps;
        // The loop starts at its top, because y grows downwards, and runs to the right from there.
        out.push_back({from + i * 0.01, (cx + a * std::sin(angle)) / 1000, (500 - b * std::cos(angle)) / 1000, 0});
    }
    return out;
}

TEST(CirclesTest, OnlyRoundQuickLoopsOfAFewTurnsAreCircles)
{
    // The sizes are radii, so 5 is 10 points across and 250 is 500. 1.25 turns in 2.4 s are about
    // 0.52 turns a second, in 3 s about 0.42; the limit lies between them.
    const struct {
        const char* name;
        std::vector<CursorSample> samples;
        std::size_t found;
    } cases[] = {
        {"a turn and a half", loop(0, 2, 1.5, 50, 50), 1},
        {"a single turn is not enough", loop(0, 1.5, 1.0, 50, 50), 0},
        {"1.25 turns in 2.4 s", loop(0, 2.4, 1.25, 50, 50), 1},
        {"1.25 turns in 3 s is too slow", loop(0, 3, 1.25, 50, 50), 0},
        {"drawn in 0.3 s", loop(0, 0.3, 1.5, 50, 50), 0},
        {"smaller than 12 points across", loop(0, 2, 1.5, 5, 5), 0},
        {"larger than 400 points across", loop(0, 2, 1.5, 250, 250), 0},
        {"an elongated scribble", loop(0, 2, 2, 100, 30), 0},
        {"ten samples", loop(0, 0.09, 1.5, 50, 50), 0},
    };
    for (const auto& c : cases) {
        const auto found = circles(c.samples, 1000, 1000);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->size(), c.found) << c.name;
    }
    const auto one = *circles(loop(0, 2, 1.5, 50, 50), 1000, 1000);
    EXPECT_NEAR(one[0].x, 0.5, 0.03);
    EXPECT_NEAR(one[0].y, 0.5, 0.03);
    // The radius is a fraction of the width: 50 of 1000 points is 0.05.
    EXPECT_NEAR(one[0].radius, 0.05, 0.005);
    EXPECT_GE(one[0].loops, 1.2);
    EXPECT_EQ(one[0].start, 0);
}

TEST(CirclesTest, GesturesNeverShareSamplesAndOrderDoesNotMatter)
{
    // Far enough apart that no window spans both.
    auto samples = loop(0, 2, 1.5, 50, 50, 200);
    const auto second = loop(2.01, 2, 1.5, 50, 50, 800);
    samples.insert(samples.end(), second.begin(), second.end());
    // Reversing the samples means the search has to put them in order of time itself.
    std::vector<CursorSample> reversed(samples.rbegin(), samples.rend());
    const auto found = circles(reversed, 1000, 1000);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    // Strictly less: the first gesture must not end on the sample that starts the second.
    EXPECT_LT((*found)[0].end, (*found)[1].start);

    std::stop_source stop;
    // The stop is asked for before the search begins, so it must give up without a list, which
    // differs from finding no circles.
    stop.request_stop();
    std::vector<CursorSample> hour;
    for (int i = 0; i < 2000; ++i)
        hour.push_back({i * 0.01, 0.5, 0.5, 0});
    EXPECT_FALSE(circles(hour, 1000, 1000, stop.get_token()));
}

TEST(DetectorsTest, StrayClicksAreBackgroundClicksWithoutTyping)
{
    const struct {
        const char* name;
        std::string role;
        std::optional<std::vector<double>> keys;
        bool stray;
    } cases[] = {
        {"typing 2.9 s later", "AXWindow", std::vector<double>{12.9}, false},
        {"typing 3 s later", "AXWindow", std::vector<double>{13}, true},
        {"no typing", "AXWebArea", std::nullopt, true},
        {"typing before", "AXUnknown", std::vector<double>{9}, true},
        {"a text field", "AXTextField", std::nullopt, false},
    };
    // The click is at 10 s. A key 2.9 s later makes it purposeful, one exactly 3 s later does not,
    // and typing before the click is no excuse. Clicks on a text field are not stray even without
    // typing.
    for (const auto& c : cases) {
        CursorTrack track;
        track.keys = c.keys;
        track.clickTargets = std::vector<ClickTarget>{{10, c.role, {}, {}, {}, {}}};
        EXPECT_EQ(strayClicks(track), c.stray ? std::vector<double>{10} : std::vector<double>{}) << c.name;
    }
    EXPECT_TRUE(strayClicks(CursorTrack{}).empty());
}

TEST(DetectorsTest, SpeakingWhenAThirdOfTheStretchIsLoud)
{
    // An empty envelope counts as silence.
    EXPECT_FALSE(speaking({}, 0.25)(0, 10));
    // The stretch covers 30 entries, so 10 loud ones are exactly a third and 9 are too few. The
    // other entries are 0 and must not count as loud, though with so few loud ones the 90th
    // percentile is 0 as well.
    for (const auto& [loud, spoken] : {std::pair{10, true}, std::pair{9, false}}) {
        std::vector<float> envelope(300, 0.0f);
        for (int i = 0; i < loud; ++i)
            envelope[i * 3] = 0.1f;
        const auto voice = speaking(envelope, 0.25);
        EXPECT_EQ(voice(0, 7.25), spoken) << loud; // indices 0...29
        // At 0.25 s an entry, 80 s is entry 320, beyond the 300 there are.
        EXPECT_FALSE(voice(80, 81));
        EXPECT_FALSE(voice(std::numeric_limits<double>::quiet_NaN(), 1));
        EXPECT_FALSE(voice(-1e300, -1e299));
    }
    // The threshold is a third of the 90th percentile.
    std::vector<float> loudAll(30, 0.3f);
    for (int i = 0; i < 10; ++i)
        loudAll[i] = 0.11f;
    // The 90th percentile is 0.3 and the threshold 0.1, so the entries of 0.11 are loud too.
    EXPECT_TRUE(speaking(loudAll, 0.25)(0, 7.25));
    for (int i = 0; i < 21; ++i)
        loudAll[i] = 0.09f;
    // Now 21 entries are 0.09, just under the threshold of 0.1, and the 9 loud ones left are less
    // than a third of 30.
    EXPECT_FALSE(speaking(loudAll, 0.25)(0, 7.25));
}

TEST(DetectorsTest, CaretTrackReadsUnknownKeyKindsAsCharacters)
{
    // 7 is not a known kind and is read as a character, so the state counts as typed. 2 is a known
    // kind that does not type.
    for (const auto& [kind, typed] : {std::pair{7, true}, std::pair{2, false}}) {
        CursorTrack track;
        track.screenWidth = 1600;
        track.screenHeight = 1000;
        track.keys = std::vector<double>{1};
        track.keyKinds = std::vector<std::int64_t>{kind};
        const std::vector<CaretSample> carets{{1.1, 0.2, 0.2, 0, 0.01, true}};
        const auto st = caretTrack(track, carets).state(2);
        ASSERT_TRUE(st);
        EXPECT_EQ(st->typed, typed) << kind;
        EXPECT_EQ(st->seen, 1);
    }
}

} // namespace
} // namespace qc::CursorPolish
