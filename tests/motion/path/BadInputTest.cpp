/*
 * Feeds the path classes samples, clicks and keyframes that are not a number, infinite, unordered
 * or off screen, and asks for positions at times just as odd. These calls pass by returning at
 * all; just two sizes are compared. A second test builds ordinary paths and checks that the
 * functions from target() give the very values of point() and position().
 */
#include "motion/path/CursorPath.h"
#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Samples out of order, with times and positions that are not numbers, off screen or repeated.
std::vector<CursorSample> broken()
{
    return {{2, 0.5, 0.5, 0}, {nan, 0.2, 0.2, 0}, {1, nan, 0.1, 0}, {-5, 3, -2, 0},
            {1, 0.9, 0.9, 0}, {inf, 0.4, 0.4, 0}, {1.5, 0.5, 0.5, 0}, {0.5, 0.1, 0.1, 0}};
}

TEST(BadInputTest, EveryPathBuildsAndAnswersEverywhere)
{
    const auto samples = broken();
    const std::vector<ClickEvent> clicks{{nan, 0.5, 0.5, 0}, {1, 7, -3, 0}, {-1, 0.2, 0.2, 0}};
    const auto cleaned = CursorPath::cleaned(samples, 0.05);
    const StraightPath straight(samples, clicks, {1920, 1080}, nan, 0.08);
    std::vector<CursorKeyframe> keyframes{CursorKeyframe(nan, 1, 0.5, 0.5), CursorKeyframe(2, 1, 0.2, 0.2),
                                          CursorKeyframe(-3, inf, 0.1, 0.9)};
    keyframes[1].circleRadius = 0.1;
    const KeyframePath path(keyframes, 1.6, samples);
    const std::vector<double> clickTimes{nan, 1, -2};
    // Tidying may drop or merge rests but adds none, even for keyframes like these.
    EXPECT_LE(KeyframePath::cleanedUp(keyframes, clickTimes, 1920, 1.6).size(), keyframes.size());
    for (const double t : {nan, -inf, -1.0, 0.0, 0.75, 1.0, 1.7, 3.0, inf}) {
        (void)CursorPath::raw(samples, t);
        (void)straight.point(t);
        (void)path.position(t);
    }
    (void)straight.restKeyframes();
    (void)path.departures();
    // NaN and negative durations still give two entries, so position() has a pair to read between.
    // An infinite one is capped by CursorPath.
    for (const double duration : {nan, -1.0, 2.0, inf}) {
        const CursorPath smoothed(cleaned, duration, SmoothingPreset::smooth);
        EXPECT_GE(smoothed.xs.size(), 2u);
        (void)smoothed.position(1.2);
    }
}

TEST(TargetsTest, RememberingTargetsAnswerAsTheirPaths)
{
    // A wandering pointer with clicks, as both path styles see it.
    std::vector<CursorSample> samples;
    std::vector<ClickEvent> clicks;
    double t = 0;
    for (int rest = 0; rest < 20; ++rest) {
        // Each rest lasts 0.3 s and is followed by a gap of 0.3 s. The sideways jitter of at most
        // 0.001 is one point on the 1000-point screen, well inside the dead zone of 10.
        const double x = 0.1 + 0.04 * rest, y = rest % 2 ? 0.2 : 0.7;
        for (int i = 0; i < 30; ++i, t += 0.01)
            samples.push_back({t, x + (i % 3) * 0.0005, y, 0});
        // t already stands at the end of the rest, so the click falls 0.2 s into it.
        clicks.push_back({t - 0.1, x, y, 0});
        t += 0.3;
    }
    const auto cleaned = CursorPath::cleaned(samples, 0.05);
    const StraightPath straight(cleaned, clicks, {1000, 800}, 10, 0.08);
    auto rests = straight.restKeyframes();
    rests[3].motion = KeyframeMotion::arc;
    rests[5].circleRadius = 0.02;
    const KeyframePath keyframes(rests, 1.25, cleaned);
    const auto straightTarget = straight.target();
    const auto keyframeTarget = keyframes.target();
    // In order, as a path is sampled, then jumping about.
    std::vector<double> times;
    for (double at = -0.5; at < t + 0.5; at += 1.0 / 240)
        times.push_back(at);
    // Going back, repeating a time or asking for NaN must not leave a remembered place behind that
    // spoils the next answer.
    for (double at : {3.0, 0.2, 7.7, 7.7, 1.1, nan, inf, -inf, 5.0})
        times.push_back(at);
    for (const double at : times) {
        const auto s = straight.point(at);
        // point() answers in screen points and the target in fractions, hence the division. The
        // comparison is exact, and a NaN coordinate would fail it, since NaN equals nothing.
        EXPECT_EQ(straightTarget(at), (PathPoint{s.x / 1000, s.y / 800})) << at;
        EXPECT_EQ(keyframeTarget(at), keyframes.position(at)) << at;
    }
}

} // namespace
} // namespace qc
