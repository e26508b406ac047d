/*
 * Runs the polish, the hide and pin helpers and the circle search on input full of NaN,
 * infinities, reversed ranges and mismatched lists, and checks that each gives an answer.
 */
#include "motion/polish/Polish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc::CursorPolish {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(PolishBadInputTest, NonsenseInGivesAnAnswerOut)
{
    Inputs in;
    in.screenWidth = 0;
    in.aspect = 0;
    in.clicks = {nan, 5, -1, inf, 2};
    in.keys = {nan, 5.5, 2.1, 2.2, -3};
    // Two kinds for five keys: the lists need not have the same length.
    in.kinds = std::vector<KeyKind>{KeyKind::character, KeyKind::space};
    const std::vector<CaretSample> carets{{nan, 0.1, 0.1, 0, 0.01, true}, {2.15, 0.2, 0.5, 0, 0.01, true}};
    in.carets = CaretTrack(carets, in.keys, std::nullopt, {nan, -4}, std::vector{nan});
    // A cut without a start, one that ends before it begins, and one reaching back without limit.
    in.cuts = {{nan, 3}, {4, 1}, {-inf, 0.5}};
    in.ignoring = {nan, 2};
    in.speaking = speaking(std::vector<float>{std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.1f}, 0);
    in.circles = {{nan, 3, 0.5, 0.5, nan, inf}, {6, 5, 2, -1, 0.05, 1.5}};
    in.targets = {{2, "AXButton", nan, 0.1, 0.1, 0.1}, {2, "AXButton", 0.4, 0.4, 0.1, 0.1}};
    std::vector<CursorKeyframe> keyframes{CursorKeyframe(nan, 1, 0.5, 0.5), CursorKeyframe(2, 1, 1.5, -0.2),
                                          CursorKeyframe(-3, inf, 0.1, 0.9), CursorKeyframe(4, 6, 0.3, 0.3)};
    keyframes[2].circleRadius = 0.05;
    const auto out = polished(keyframes, in);
    // An empty result is how a stop request shows, and none was made here.
    ASSERT_TRUE(out);
    (void)out->report.summary();
    (void)stretchedHides({CursorHide{Uuid::make(), nan, 3}}, out->report.ends);
    (void)keepingPinned(out->keyframes, keyframes);

    std::vector<CursorSample> samples;
    // Every third time is NaN and the others run backwards, so the samples have no usable order as
    // they come.
    for (int i = 0; i < 40; ++i)
        samples.push_back({i % 3 == 0 ? nan : 40.0 - i * 0.01, std::sin(i * 0.5), std::cos(i * 0.5), 0});
    // The check is for a finished search, not for a circle: an empty list of circles passes too.
    EXPECT_TRUE(circles(samples, nan, 0));
    EXPECT_TRUE(circles(samples, 1920, 1080));
}

} // namespace
} // namespace qc::CursorPolish
