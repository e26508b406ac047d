#include "editorui/model/RulerTicks.h"

#include <gtest/gtest.h>

namespace qc::editorui {
namespace {

TEST(RulerTicks, EightSecondsAtOneHundredPointsASecond)
{
    const auto ticks = rulerTicks(100, 800, 0, 8, 30);
    ASSERT_EQ(ticks.size(), 9u); // a half-second step would give only 50 pt
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_DOUBLE_EQ(ticks[i].time, double(i));
        EXPECT_DOUBLE_EQ(ticks[i].x, 100.0 * i);
        EXPECT_EQ(ticks[i].leftAnchored, i == 0);
    }
    EXPECT_EQ(ticks[1].label, "0:01");
}

TEST(RulerTicks, VisibleStretchOnly)
{
    // Zoomed into a minute, scrolled to 20 s: ticks start just left of the view.
    const double pps = 400;
    const auto ticks = rulerTicks(pps, 968, 20 * pps, 60, 30);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.front().x, -30 - pps);
    EXPECT_LE(ticks.front().x, 0);
    EXPECT_LE(ticks.back().x, 968 + 30);
    EXPECT_FALSE(ticks.front().leftAnchored);
    // Frame steps when zoomed in that far: ticks at least 60 pt apart and on frames.
    const double step = ticks[1].time - ticks[0].time;
    EXPECT_GE(step * pps, 60);
    EXPECT_LT(step, 1);
    EXPECT_TRUE(rulerTicks(0, 968, 0, 60, 30).empty());
}

} // namespace
} // namespace qc::editorui
