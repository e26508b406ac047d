/*
 * Checks StraightPath, which splits a recording into rests and moves, straightens each move into a
 * route of few points and eases along it. Clicks decide where a rest stands, and restKeyframes()
 * hands the rests on as keyframes. Take builds the recordings step by step. Positions go in as
 * fractions of the screen and come out of point() and the moves in points.
 */
#include "motion/path/StraightPath.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

// A 1000 × 1000 point screen, so a sample at (x, y) points is at (x / 1000, y / 1000).
const PathPoint screen{1000, 1000};

// A recording put together by chained calls; t is the time of the next sample and carries over
// between them. It has to begin with stay(), since go() starts from the last sample.
struct Take {
    std::vector<CursorSample> samples;
    double t = 0;

    // Samples every 0.01 s while the pointer stands at (x, y) for `seconds`.
    Take& stay(double x, double y, double seconds)
    {
        // Adding 0.01 again and again gathers rounding errors; the small margin prevents an extra
        // sample at the end.
        for (double end = t + seconds; t < end - 1e-9; t += 0.01)
            samples.push_back({t, x / 1000, y / 1000, 0});
        return *this;
    }
    // Samples every 0.01 s along a straight line to (x, y) over `seconds`.
    Take& go(double x, double y, double seconds)
    {
        const auto from = samples.back();
        // Adding 0.5 rounds to the nearest count, so a quotient just under 30 still gives 30
        // steps.
        const int steps = static_cast<int>(seconds / 0.01 + 0.5);
        // Starting at 1 avoids repeating the position the pointer already has, and the last step
        // lands exactly on the goal.
        for (int i = 1; i <= steps; ++i, t += 0.01) {
            const double f = double(i) / steps;
            samples.push_back({t, from.x + (x / 1000 - from.x) * f, from.y + (y / 1000 - from.y) * f, 0});
        }
        return *this;
    }
};

TEST(StraightPathTest, StayingInsideTheDeadZoneIsOneRestOnTheClick)
{
    Take take;
    // The second position is hypot(4, 3) = 5 points from the first, inside the dead zone of 10.
    take.stay(500, 500, 0.5).stay(504, 503, 0.5);
    const std::vector<ClickEvent> clicks{{0.7, 0.45, 0.46, 0}};
    const StraightPath path(take.samples, clicks, screen, 10, 0.08);
    EXPECT_TRUE(path.moves.empty());
    // The rest takes the position of the click, (450, 460), although the samples are some 64
    // points away from it.
    EXPECT_EQ(path.point(0.2), (PathPoint{450, 460}));
    const auto rests = path.restKeyframes();
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_EQ(rests[0].arrive, 0);
    EXPECT_EQ(rests[0].depart, take.samples.back().t);
    // A dead zone of 0 counts as half a point: the 5-point wander is a move.
    EXPECT_EQ(StraightPath(take.samples, {}, screen, 0, 0.08).moves.size(), 1u);
    EXPECT_TRUE(StraightPath({}, {}, screen, 10, 0.08).moves.empty());
}

TEST(StraightPathTest, RoutesKeepOnlyLargeDetours)
{
    // The pointer passes the corner without stopping, so both cases are one move. A corner 30
    // points off the line is straightened away, one 300 points off stays as a middle point.
    for (const auto& [detour, points] : {std::pair{30.0, 2u}, std::pair{300.0, 3u}}) {
        Take take;
        take.stay(100, 100, 0.3).go(500, 100 + detour, 0.3).go(900, 100, 0.3).stay(900, 100, 0.3);
        const StraightPath path(take.samples, {}, screen, 10, 0.08);
        ASSERT_EQ(path.moves.size(), 1u) << detour;
        EXPECT_EQ(path.moves[0].points.size(), points) << detour;
        if (points == 3)
            EXPECT_EQ(path.moves[0].points[1], (PathPoint{500, 100 + detour}));
    }
}

TEST(StraightPathTest, AClickInARestPinsBothMovesToIt)
{
    Take take;
    take.stay(100, 100, 0.3).go(402, 298, 0.2).stay(402, 298, 0.1).stay(398, 302, 0.2).go(800, 300, 0.2).stay(800, 300, 0.3);
    // The click at 0.65 s falls in the second half of the rest. The samples drift from (402, 298)
    // to (398, 302), and the click replaces both as the common end of the two moves.
    const std::vector<ClickEvent> clicks{{0.65, 0.4, 0.3, 0}};
    const StraightPath path(take.samples, clicks, screen, 10, 0.08);
    ASSERT_EQ(path.moves.size(), 2u);
    EXPECT_EQ(path.moves[0].points.back(), (PathPoint{400, 300}));
    EXPECT_EQ(path.moves[1].points.front(), (PathPoint{400, 300}));
    // The lengths add up along the route, so the last one is the whole way from (100, 100) to
    // (400, 300).
    EXPECT_DOUBLE_EQ(path.moves[0].lengths.back(), std::hypot(300.0, 200.0));
    const auto rests = path.restKeyframes();
    ASSERT_EQ(rests.size(), 3u);
    EXPECT_DOUBLE_EQ(rests[1].x, 0.4);
    EXPECT_DOUBLE_EQ(rests[1].y, 0.3);
}

TEST(StraightPathTest, AMoveEndsOnlyWhereThePointerSettles)
{
    // The pauses lie on either side of the 0.08 s passed to the path: 0.05 s is too short to end
    // the move, 0.1 s splits it in two.
    for (const auto& [pause, moves] : {std::pair{0.05, 1u}, std::pair{0.1, 2u}}) {
        Take take;
        take.stay(100, 100, 0.3).go(500, 100, 0.2).stay(500, 100, pause).go(900, 100, 0.2).stay(900, 100, 0.3);
        EXPECT_EQ(StraightPath(take.samples, {}, screen, 10, 0.08).moves.size(), moves) << pause;
    }
}

TEST(StraightPathTest, PointFollowsTheEasedRoute)
{
    Take take;
    take.stay(100, 100, 0.3).go(900, 100, 0.3).stay(900, 100, 0.3);
    const StraightPath path(take.samples, {}, screen, 10, 0.08);
    ASSERT_EQ(path.moves.size(), 1u);
    const auto& m = path.moves[0];
    EXPECT_EQ(path.point(m.t0), m.points.front());
    // The easing is symmetric, so half the time gives half the way: (100 + 900) / 2 = 500.
    EXPECT_NEAR(path.point((m.t0 + m.t1) / 2).x, 500, 1e-9);
    EXPECT_EQ(path.point(m.t1), m.points.back());
    EXPECT_EQ(path.point(1e9), m.points.back());
    EXPECT_EQ(path.point(-1), path.start);

    // Samples with one time at the end of a move still give the move some length in time.
    const std::vector<CursorSample> sameTime{{0, 0.1, 0.1, 0}, {1, 0.1, 0.1, 0}, {1, 0.9, 0.1, 0}};
    const StraightPath instant(sameTime, {}, screen, 10, 0.08);
    ASSERT_EQ(instant.moves.size(), 1u);
    // The move gets 0.001 s, which keeps its duration above zero when progress along it is worked
    // out.
    EXPECT_DOUBLE_EQ(instant.moves[0].t1, instant.moves[0].t0 + 0.001);
}

TEST(StraightPathTest, SimplifyKeepsEndsAndFarPoints)
{
    const std::vector<PathPoint> two{{0, 0}, {5, 5}};
    EXPECT_EQ(StraightPath::simplify(two, 1), two);
    const std::vector<PathPoint> line{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(StraightPath::simplify(line, 0), (std::vector<PathPoint>{{0, 0}, {3, 3}}));
    const std::vector<PathPoint> bump{{0, 0}, {5, 1}, {10, 50}, {15, 1}, {20, 0}};
    // The peak lies 50 from the line between the ends and stays. (5, 1) is then about 4.7 from the
    // line to the peak, under the limit of 10, and goes.
    EXPECT_EQ(StraightPath::simplify(bump, 10), (std::vector<PathPoint>{{0, 0}, {10, 50}, {20, 0}}));
}

} // namespace
} // namespace qc
