#include <gtest/gtest.h>

#include "captureui/region/RegionGesture.h"

#include <vector>

namespace qc::region {
namespace {

using Gesture = RegionGesture;

struct Screen {
    Gesture::View view;
    std::vector<QRectF> commits;
    int unlocks = 0;
    int clears = 0;

    explicit Screen(CaptureRatio ratio = CaptureRatio::free, double scale = 1)
    {
        view.bounds = QRectF(0, 0, 1920, 1080);
        view.scale = scale;
        view.ratio = ratio;
    }
    // Applies an outcome the way the picker does.
    void take(const Gesture::Outcome& outcome)
    {
        if (const auto* c = std::get_if<Gesture::Commit>(&outcome)) {
            if (auto rect = committed(c->rect, view.bounds, view.locked())) {
                view.region = *rect;
                commits.push_back(*rect);
            }
        } else if (std::holds_alternative<Gesture::Unlock>(outcome)) {
            ++unlocks;
        } else if (std::holds_alternative<Gesture::Clear>(outcome)) {
            view.region.reset();
            ++clears;
        }
    }
    void stroke(Gesture& g, QPointF from, std::vector<QPointF> path)
    {
        take(g.press(from, view));
        for (QPointF p : path)
            take(g.drag(p, view));
        take(g.release(view));
    }
};

TEST(RegionGesture, DrawingAFreeAreaCommitsEveryStep)
{
    Screen s;
    Gesture g;
    s.stroke(g, {100, 100}, {{102, 101}, {150, 130}, {400, 300}});
    // The first move stayed in the dead zone.
    ASSERT_EQ(s.commits.size(), 2u);
    EXPECT_EQ(s.commits[0], QRectF(100, 100, 50, 30));
    EXPECT_EQ(s.commits[1], QRectF(100, 100, 300, 200));
    // Drawn leftwards and downwards from the start.
    Gesture back;
    Screen t;
    t.stroke(back, {500, 500}, {{300, 450}});
    EXPECT_EQ(t.view.region, QRectF(300, 450, 200, 50));
}

TEST(RegionGesture, APressThatBarelyMovesChangesNothing)
{
    Screen s;
    s.view.region = QRectF(100, 100, 400, 300);
    Gesture g;
    s.stroke(g, {150, 150}, {{152, 153}, {153, 151}});
    EXPECT_TRUE(s.commits.empty());
    EXPECT_EQ(s.clears, 0);
    EXPECT_EQ(s.view.region, QRectF(100, 100, 400, 300));
}

TEST(RegionGesture, ATooNarrowNewAreaIsRemovedAtRelease)
{
    Screen s;
    Gesture g;
    s.take(g.press({100, 100}, s.view));
    s.take(g.drag({115, 400}, s.view));
    EXPECT_EQ(s.view.region, QRectF(100, 100, 15, 300));  // shown while drawn
    s.take(g.release(s.view));
    EXPECT_FALSE(s.view.region);
    EXPECT_EQ(s.clears, 1);
}

TEST(RegionGesture, FreeEdgeDragStopsAtTwentyPointsAndIsNotSnapped)
{
    Screen s;
    s.view.region = QRectF(100, 100, 400, 300);
    Gesture g;
    // Right edge, pulled leftwards past the left edge.
    s.stroke(g, {500, 250}, {{300, 250}, {20, 250}});
    EXPECT_EQ(s.view.region, QRectF(100, 100, 20, 300));
    // 1279 × 719 would snap to 720p if snapping applied.
    s.view.region = QRectF(0, 0, 1000, 719);
    Gesture again;
    s.stroke(again, {1000, 300}, {{1279, 300}});
    EXPECT_EQ(s.view.region, QRectF(0, 0, 1279, 719));
}

TEST(RegionGesture, MovingKeepsTheAreaWholeOnItsScreen)
{
    Screen s;
    s.view.region = QRectF(100, 100, 400, 300);
    Gesture g;
    // The handle is at the centre (300, 250); push far past the top-right corner.
    s.take(g.press({300, 250}, s.view));
    EXPECT_TRUE(g.moving());
    s.take(g.drag({5000, 5000}, s.view));
    EXPECT_EQ(s.view.region, QRectF(1520, 780, 400, 300));
    s.take(g.drag({-5000, -5000}, s.view));
    EXPECT_EQ(s.view.region, QRectF(0, 0, 400, 300));
    s.take(g.release(s.view));
}

TEST(RegionGesture, LockedRatioHoldsThroughDrawingAndEdgeDrags)
{
    Screen s(CaptureRatio::r16x9, 2);
    Gesture g;
    // Up and to the right by 950 × 530 at 2×: snaps to 1920 × 1080 pixels at the start point.
    s.stroke(g, {100, 100}, {{600, 400}, {1050, 630}});
    EXPECT_EQ(s.view.region, QRectF(100, 100, 960, 540));
    for (const QRectF& r : s.commits)
        EXPECT_NEAR(r.width() / r.height(), 16.0 / 9.0, 0.01) << r.width() << " x " << r.height();

    // The top edge alone: the bottom stays, the width follows the height about the middle.
    s.view.region = QRectF(100, 100, 320, 180);
    Gesture top;
    s.stroke(top, {260, 280}, {{260, 325}});
    EXPECT_EQ(s.view.region, QRectF(60, 100, 400, 225));

    // A corner pulled past its anchor only sets the distance: the area never turns over.
    s.view.region = QRectF(400, 400, 320, 180);
    Gesture corner;
    s.stroke(corner, {720, 580}, {{300, 300}});
    EXPECT_EQ(s.view.region->topLeft(), QPointF(400, 400));
    EXPECT_NEAR(s.view.region->width() / s.view.region->height(), 16.0 / 9.0, 0.01);
}

TEST(RegionGesture, ClickingTheLabelUnlocksOnlyWhileLocked)
{
    Screen locked(CaptureRatio::r4x3);
    locked.view.region = QRectF(100, 100, 400, 300);
    locked.view.label = QRectF(250, 408, 100, 24);
    Gesture g;
    locked.stroke(g, {300, 420}, {{600, 600}});
    EXPECT_EQ(locked.unlocks, 1);
    EXPECT_TRUE(locked.commits.empty());

    Screen free;
    free.view.region = QRectF(100, 100, 400, 300);
    free.view.label = QRectF(250, 408, 100, 24);
    Gesture h;
    free.stroke(h, {300, 420}, {{600, 600}});
    EXPECT_EQ(free.unlocks, 0);
    EXPECT_TRUE(free.commits.empty());  // outside the area and its band: nothing starts
}

TEST(RegionGesture, SpaceMovesTheRectangleBeingDrawn)
{
    Screen s;
    Gesture g;
    s.take(g.press({100, 100}, s.view));
    s.take(g.drag({300, 200}, s.view));
    EXPECT_EQ(s.view.region, QRectF(100, 100, 200, 100));
    g.setSpaceHeld(true);
    s.take(g.drag({350, 260}, s.view));
    EXPECT_EQ(s.view.region, QRectF(150, 160, 200, 100));
    g.setSpaceHeld(false);
    s.take(g.drag({450, 300}, s.view));  // resizing again from the moved start
    EXPECT_EQ(s.view.region, QRectF(150, 160, 300, 140));
}

TEST(RegionGesture, APressOnAnotherScreenStartsANewArea)
{
    Screen s;
    s.view.region = QRectF(-1000, 100, 400, 300);  // on the screen to the left
    Gesture g;
    s.stroke(g, {100, 100}, {{300, 300}});
    EXPECT_EQ(s.view.region, QRectF(100, 100, 200, 200));
}

} // namespace
} // namespace qc::region
