/*
 * Checks how the pointer is carried over the joints that cuts leave. CutGlides::prepared turns the
 * time map's joints, together with the zooms, the path and the output times of slides, app
 * switches and hard joints, into jumps. A CutGlides built from those jumps then answers positions
 * for a pair of source and output times, and cursorOnRecording applies parks on top. The tests
 * follow that order, with expected numbers worked out from a path that steps once.
 */
#include "pointer/cuts/CutGlides.h"

#include "motion/path/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::pointer {
namespace {

// Before second 5 the pointer rests at (0.2, 0.5); from second 5 on it rests at `later`.
CursorPath restingPath(PathPoint later)
{
    // The joints below cut source seconds 4 to 6, so their two sides fall on either side of this
    // step and the move across each is `later` minus (0.2, 0.5).
    return CursorPath(20, SmoothingPreset::off, [later](double t) { return t < 5 ? PathPoint{0.2, 0.5} : later; });
}

ZoomSegment zoomOf(double start, double end, double scale)
{
    ZoomSegment z;
    z.start = start;
    z.end = end;
    z.scale = scale;
    return z;
}

TEST(CutGlidesTest, PreparesEachJoint)
{
    // The lists are matched to a joint by its output time: one at 10 is a slide and an app switch,
    // one at 20 is hard, and one at 30 is in none of them.
    const std::vector<double> slides{10};
    const std::vector<double> hard{20};
    const std::vector<TimeMap::AppSwitchJump> switches{{10, CutEdit::Direction::automatic, true}};
    const struct {
        const char* name;
        PathPoint later;
        double half;
        double out;
        std::vector<ZoomSegment> zooms;
        // Sideways bulge as a length, not a share of the move: a move of 0.6 gives 0.6 × 0.12 =
        // 0.072.
        double bow;
        // Sign of the slide along x, 0 when the joint has none. A move to the right gives -1, and
        // a pointer that stays gives 1.
        double slide;
        bool hard;
    } cases[] = {
        {"no transition", {0.8, 0.5}, 0, 30, {}, 0, 0, false},
        {"hard joint", {0.8, 0.5}, 0, 20, {}, 0, 0, true},
        {"tiny move: no bow", {0.2015, 0.5}, 0.3, 30, {}, 0, 0, false},
        {"outside a zoom: 0.12 of the move", {0.8, 0.5}, 0.3, 30, {}, 0.6 * 0.12, 0, false},
        {"a weak zoom does not matter", {0.3, 0.5}, 0.3, 30, {zoomOf(0, 6, 1.1)}, 0.1 * 0.12, 0, false},
        {"short move in a zoom of 2: limited to 0.5", {0.3, 0.5}, 0.3, 30, {zoomOf(0, 6, 2)}, 0.05, 0, false},
        {"a long move in a zoom of 2", {0.8, 0.5}, 0.3, 30, {zoomOf(0, 6, 2)}, 0.6 * 0.12, 0, false},
        {"slide to the right", {0.8, 0.5}, 0.3, 10, {}, 0, -1, false},
        {"slide, pointer stays", {0.2, 0.5}, 0.3, 10, {}, 0, 1, false},
    };
    for (const auto& c : cases) {
        const CursorPath path = restingPath(c.later);
        const std::vector<TimeMap::CutJump> joints{{c.out, 4, 6, c.half}};
        const auto jumps = CutGlides::prepared(joints, c.zooms, path, 0.5625, slides, switches, hard);
        // Must stop the test on failure, since the checks below read jumps[0].
        ASSERT_EQ(jumps.size(), 1u) << c.name;
        EXPECT_NEAR(jumps[0].bow, c.bow, 1e-9) << c.name;
        EXPECT_EQ(jumps[0].slide, c.slide) << c.name;
        EXPECT_EQ(jumps[0].hard, c.hard) << c.name;
        EXPECT_EQ(jumps[0].appSwitch, c.slide != 0) << c.name;
        // The switch's direction is automatic, so its vector takes the slide's sign.
        if (c.slide != 0) {
            EXPECT_EQ(jumps[0].switchDirection, (PathPoint{c.slide, 0})) << c.name;
            EXPECT_TRUE(jumps[0].cursorLeads);
        }
    }

    // A scale-2 zoom and a move of 0.1: b = √(3/16 × (25 − 1)) = 2.12, limited to 0.5.
    const CursorPath path = restingPath({0.3, 0.5});
    const std::vector<TimeMap::CutJump> joints{{30, 4, 6, 0.3}};
    // This zoom covers source second 6 but not 4, so being zoomed on one side of the joint is
    // enough to raise the bow from 0.012 to 0.05.
    const std::vector<ZoomSegment> zooms{zoomOf(5.5, 7, 2)};
    EXPECT_NEAR(CutGlides::prepared(joints, zooms, path, 0.5625, {}, {}, {})[0].bow, 0.05, 1e-9);
    // Moving right, the bulge points down the screen's y (up on a picture).
    EXPECT_EQ(CutGlides::prepared(joints, {}, path, 0.5625, {}, {}, {})[0].perp, (PathPoint{0, -1}));
}

TEST(CutGlidesTest, SwitchDirections)
{
    using D = CutEdit::Direction;
    // Only automatic uses the slide sign passed in, here -1; right still gives +1. Up is +1 in y,
    // and diagonals keep 1 on both axes rather than unit length.
    const struct {
        D direction;
        PathPoint vector;
    } cases[] = {
        {D::automatic, {-1, 0}}, {D::left, {-1, 0}},     {D::right, {1, 0}},
        {D::up, {0, 1}},         {D::down, {0, -1}},     {D::upLeft, {-1, 1}},
        {D::upRight, {1, 1}},    {D::downLeft, {-1, -1}}, {D::downRight, {1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutGlides::switchDirection(c.direction, -1), c.vector) << static_cast<int>(c.direction);
}

TEST(CutGlidesTest, PositionsAcrossJoints)
{
    const CursorPath path = restingPath({0.8, 0.5});
    // A transition joint at output 3 (half 0.5) and a plain joint at output 8; the hard joint at
    // 12 shows the recorded jump.
    const std::vector<TimeMap::CutJump> joints{{3, 4, 6, 0.5}, {8, 4, 6, 0}, {12, 4, 6, 0}};
    const std::vector<double> hard{12};
    const CutGlides cuts(CutGlides::prepared(joints, {}, path, 1, {}, {}, hard));

    // Middle of the transition: halfway across, bowed sideways by the full bow.
    const PathPoint middle = cuts.pathPosition(path, 4, 3, false);
    // Half of the move from 0.2 to 0.8: 0.2 + 0.3.
    EXPECT_NEAR(middle.x, 0.5, 1e-9);
    EXPECT_NEAR(middle.y, 0.5 - 0.6 * 0.12, 1e-9);
    // Ends of the window: on the path at the given source time.
    EXPECT_EQ(cuts.pathPosition(path, 4, 2.5, false), path.position(4));

    // The plain joint glides over 0.35 s only where glides are asked for.
    const PathPoint glide = cuts.pathPosition(path, 6, 8 + 0.175 / 2, true);
    // The 0.35 s are centred on the joint, from 7.825 to 8.175. At 8.0875 the progress is 0.2625 /
    // 0.35 = 0.75.
    EXPECT_NEAR(glide.x, 0.2 + 0.6 * easeInOut(0.75), 1e-9);
    // 8.05 lies inside that window, but glides are not asked for; 8.2 lies past its end; 11.95
    // would be inside one, but its joint is hard.
    EXPECT_EQ(cuts.pathPosition(path, 6, 8.05, false), path.position(6));
    EXPECT_EQ(cuts.pathPosition(path, 6, 8.2, true), path.position(6));
    EXPECT_EQ(cuts.pathPosition(path, 4, 11.95, true), path.position(4));
}

TEST(CutGlidesTest, SlideEases)
{
    const auto half = CutGlides::slideEases(0.5);
    // Midway the cursor's ease is well ahead of the view's.
    EXPECT_NEAR(half.cursor, 0.789, 1e-3);
    EXPECT_NEAR(half.view, 0.322, 1e-3);
    const auto start = CutGlides::slideEases(0), end = CutGlides::slideEases(1);
    // Both eases agree at either end, so the pointer has no offset from the view where a slide
    // begins or finishes.
    EXPECT_EQ(start.cursor - start.view, 0);
    EXPECT_EQ(end.cursor - end.view, 0);
}

TEST(CutGlidesTest, ParksApplyAfterTheGlide)
{
    const CursorPath path = restingPath({0.8, 0.5});
    const CutGlides cuts(CutGlides::prepared(std::vector<TimeMap::CutJump>{{3, 4, 6, 0.5}}, {}, path, 1, {}, {}, {}));
    const ParkRule parks({PointerPark{{2, 2.5}, {5, 6}, {0.1, 0.1}, {}, std::numeric_limits<double>::infinity()}});
    // Output 3 is the middle of the glide, where x would be 0.5 without the park. The park wins
    // because the time is past its arrival at 2.5 and before 5; at 9, after 6, the path shows
    // again.
    const PathPoint parked = cursorOnRecording(path, cuts, parks, 4, 3);
    EXPECT_NEAR(parked.x, 0.1, 1e-12);
    EXPECT_NEAR(parked.y, 0.1, 1e-12);
    EXPECT_EQ(cursorOnRecording(path, cuts, parks, 9, 9), path.position(9));
}

} // namespace
} // namespace qc::pointer
