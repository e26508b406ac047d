/*
 * Checks KeyframePath, which turns rests into a continuous path: it holds each rest, decides when
 * to leave it, and eases along a line or an arc to the next. The departure comes from a recorded
 * set-off, from the rest's own time if that is exact, or from a default lead. The static helpers
 * find set-offs in samples and tidy lists of rests.
 */
#include "motion/path/Easing.h"
#include "motion/path/KeyframePath.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

CursorKeyframe rest(double arrive, double depart, double x, double y)
{
    return CursorKeyframe(arrive, depart, x, y);
}

// Passes the later rest first, so the constructor has to sort. The set-offs are put in afterwards
// because the path is built without samples to find them in.
KeyframePath twoRests(std::vector<double> setOffs = {}, bool exactDepart = false)
{
    auto a = rest(0, 1, 0.2, 0.5);
    a.exactDepart = exactDepart;
    KeyframePath path({rest(5, 5, 0.8, 0.5), a}, 1, {});
    path.setOffs = std::move(setOffs);
    return path;
}

TEST(KeyframePathTest, EmptyAndSingleKeyframePaths)
{
    // With no keyframes the path stays at the centre of the screen.
    EXPECT_EQ(KeyframePath({}, 1.6, {}).position(3), (PathPoint{0.5, 0.5}));
    const KeyframePath one({rest(2, 3, 0.1, 0.9)}, 1.6, {});
    for (const double t : {-1.0, 2.5, 100.0})
        EXPECT_EQ(one.position(t), (PathPoint{0.1, 0.9}));
    EXPECT_TRUE(one.departures().empty());
    EXPECT_TRUE(one.movePoints(0, 20).empty());
}

TEST(KeyframePathTest, MovesLeaveByTheDefaultLeadOrWithTheRecordedSetOff)
{
    const auto path = twoRests();
    EXPECT_EQ(path.keyframes.front().x, 0.2); // sorted by arrival
    // The first rest ends at 1 s, yet the move starts only 1.2 s before the arrival at 5 s.
    EXPECT_DOUBLE_EQ(path.leaves(0), 3.8);
    // 4.4 is midway between 3.8 and 5, where the easing is at one half: 0.2 + 0.6 * 0.5 = 0.5.
    EXPECT_NEAR(path.position(4.4).x, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(path.position(3.9).x, 0.2 + 0.6 * easeInOut(0.1 / 1.2));
    EXPECT_EQ(path.position(3.8).x, 0.2);
    EXPECT_EQ(path.position(5).x, 0.8);

    // A set-off at 4.95 leaves just 0.05 s for the move, and one at 0.5 comes before the rest ends
    // at 1. Both are passed over, for another set-off if one fits, otherwise for the default of
    // 3.8.
    const struct {
        std::vector<double> setOffs;
        double leaves;
    } cases[] = {{{4.5}, 4.5}, {{4.95}, 3.8}, {{0.5}, 3.8}, {{0.5, 4.2, 4.95}, 4.2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(twoRests(c.setOffs).leaves(0), c.leaves) << c.setOffs.back();

    // An exact departure wins over the recorded set-off at 4.5: the move runs from 1 to 5 s and is
    // halfway at 3 s.
    const auto exact = twoRests({4.5}, true);
    EXPECT_EQ(exact.departures(), std::vector<double>{1});
    EXPECT_DOUBLE_EQ(exact.position(3).x, 0.5);
}

TEST(KeyframePathTest, ArcsBowToTheSideOfTheBend)
{
    // The middle of the arc moves by half the bend: 0.18 / 2 = 0.09, so y goes from 0.5 to 0.41.
    // For a move to the right, a positive bend bows towards smaller y.
    for (const auto& [bend, y] : {std::pair{0.18, 0.41}, std::pair{-0.18, 0.59}}) {
        auto a = rest(0, 0, 0, 0.5);
        a.motion = KeyframeMotion::arc;
        a.bend = bend;
        const KeyframePath path({a, rest(1, 1, 1, 0.5)}, 1, {});
        const auto mid = path.travel(0, 0.5);
        EXPECT_DOUBLE_EQ(mid.x, 0.5);
        EXPECT_NEAR(mid.y, y, 1e-12);
        const auto points = path.movePoints(0, 20);
        // 20 steps have 21 points, both ends included.
        ASSERT_EQ(points.size(), 21u);
        EXPECT_EQ(points.front(), (PathPoint{0, 0.5}));
        EXPECT_NEAR(points.back().x, 1, 1e-12);
        EXPECT_NEAR(points.back().y, 0.5, 1e-12);
    }
}

TEST(KeyframePathTest, CirclingRestsLoopOutAndBack)
{
    auto k = rest(0, 2, 0.5, 0.5);
    k.circleRadius = 0.05;
    const double aspect = 1.6;
    const KeyframePath path({k}, aspect, {});
    EXPECT_EQ(path.position(0), (PathPoint{0.5, 0.5}));
    EXPECT_NEAR(path.position(2).x, 0.5, 1e-12);
    EXPECT_NEAR(path.position(2).y, 0.5, 1e-12);
    EXPECT_NEAR(path.position(1).x, 0.5, 1e-12);
    // Halfway through, the pointer is one radius below the centre. The radius is a fraction of the
    // width, so the aspect turns it into a fraction of the height: 1.6 * 0.05 = 0.08.
    EXPECT_NEAR(path.position(1).y, 0.5 + aspect * 0.05, 1e-12);
}

TEST(KeyframePathTest, SetOffsNeedARestBeforeAndEnoughReach)
{
    const auto s = [](double t, double x) { return CursorSample{t, x, 0.5, 0}; };
    EXPECT_TRUE(KeyframePath::findSetOffs(std::vector{s(0, 0.2), s(1, 0.2), s(2, 0.2)}, 0.3, 0.008).empty());
    // The set-off is the last moment at the old position, 1 s, not the first sample that has
    // moved.
    EXPECT_EQ(KeyframePath::findSetOffs(std::vector{s(0, 0.2), s(1, 0.2), s(1.01, 0.21)}, 0.3, 0.008),
              std::vector<double>{1});
    // Small steps add up to the reach; a pause shorter than the stillness continues the move.
    const std::vector<CursorSample> steps{s(0, 0.2), s(0.1, 0.203), s(0.2, 0.206), s(0.3, 0.209), s(0.5, 0.212),
                                          s(1.2, 0.212), s(1.3, 0.3)};
    // The first three steps reach 0.009, past 0.008, and count from 0 s, as the start of the
    // samples serves as a rest. The next set-off needs 0.3 s of stillness, which the 0.7 s up to
    // 1.2 s give.
    EXPECT_EQ(KeyframePath::findSetOffs(steps, 0.3, 0.008), (std::vector<double>{0, 1.2}));
}

TEST(KeyframePathTest, CleanedUpKeepsClickedRestsAndTimesTheMoves)
{
    const double width = 1000, aspect = 1;
    const auto a = rest(0, 1, 0.1, 0.5), b = rest(2, 3, 0.5, 0.5), c = rest(4, 5, 0.9, 0.5);
    const std::vector<double> noClicks;
    const auto tidy = KeyframePath::cleanedUp({c, b, a}, noClicks, width, aspect);
    // The middle rest has no click and goes, so the first one now leads straight to the last.
    ASSERT_EQ(tidy.size(), 2u);
    EXPECT_EQ(tidy[0].id, a.id);
    // 800 points take 800 / 1800 + 0.25 s.
    EXPECT_DOUBLE_EQ(tidy[0].depart, 4 - (800.0 / 1800 + 0.25));
    EXPECT_EQ(tidy[1].depart, c.depart);

    // A clicked rest 10 points from the first takes its place and keeps the first's arrival.
    const auto near = rest(1.5, 2, 0.11, 0.5);
    const std::vector<double> clicks{1.6};
    const auto merged = KeyframePath::cleanedUp({a, near, c}, clicks, width, aspect);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].id, near.id);
    EXPECT_EQ(merged[0].arrive, 0);
    EXPECT_EQ(merged[0].x, 0.11);
    // The move is now 790 points and takes 790 / 1800 + 0.25, about 0.69 s, within the limits of
    // 0.3 and 1 s. Leaving at about 3.31 s is later than 0.08 s after the click, so the move
    // decides.
    EXPECT_DOUBLE_EQ(merged[0].depart, std::max(1.6 + 0.08, 4 - std::clamp(790.0 / 1800 + 0.25, 0.3, 1.0)));
}

} // namespace
} // namespace qc
