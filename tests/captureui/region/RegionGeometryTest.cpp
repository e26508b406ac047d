/*
 * Pins down the arithmetic behind selecting a region of the screen: conversion between coordinate
 * spaces, hit-testing of edges, rounding and snapping, label and cursor placement, and keyboard
 * steps. The functions get plain rectangles and return values, so no window or event loop is
 * needed. The pointer tests share kArea, whose edges are at x 100 and 300 and y 100 and 250.
 * Numbers sit right at the limits, so a changed margin or rounding rule shows up as a failed case.
 */
#include <gtest/gtest.h>

#include "captureui/overlay/ScreenSpace.h"
#include "captureui/region/RegionGeometry.h"

#include <optional>

namespace qc::region {
namespace {

// Local space has y upwards: in QRectF(x, y, w, h) here, y is the bottom edge.
const QRectF kArea(100, 100, 200, 150);

TEST(RegionSpaces, FlipAndScreenSpacesRoundTrip)
{
    // The new y is height - y - h: 1080 - 50 - 200 = 830. The same call turns it back, as the next
    // line shows.
    EXPECT_EQ(overlay::flip(QRectF(100, 50, 300, 200), 1080), QRectF(100, 830, 300, 200));
    EXPECT_EQ(overlay::flip(QRectF(100, 830, 300, 200), 1080), QRectF(100, 50, 300, 200));
    EXPECT_EQ(overlay::flip(QRectF(100, 50, 300, 200), 0), QRectF(100, -250, 300, 200));

    // A secondary screen to the right of the primary and lower down.
    const QRectF screen(1920, 200, 1280, 1024);
    const QRectF global(2000, 300, 400, 100);  // 100 below the screen's top edge
    // The screen's bottom is at 200 + 1024 = 1224, so the local y is 1224 - 300 - 100 = 824, and x
    // is 2000 - 1920 = 80.
    const QRectF local = overlay::globalToLocal(global, screen);
    EXPECT_EQ(local, QRectF(80, 1024 - 100 - 100, 400, 100));
    EXPECT_EQ(overlay::localToGlobal(local, screen), global);
    EXPECT_EQ(overlay::widgetToLocal(QPointF(10, 20), 1024), QPointF(10, 1004));
    // Widget space has the screen's own origin but y downwards: 1024 - 824 - 100 = 100.
    EXPECT_EQ(overlay::localToWidget(local, 1024), QRectF(80, 100, 400, 100));
}

TEST(RegionGeometry, EdgesWithinTheGrabBands)
{
    struct Case {
        QPointF p;
        // The flags are left, right, bottom, top. Two are set at a corner, and the optional is
        // empty where no edge is grabbed.
        std::optional<Edges> edges;
    };
    // The bands are uneven: a point 12 outside an edge still grabs it, while inside the reach ends
    // at 8.
    const Case cases[] = {
        {{200, 175}, std::nullopt},                  // middle
        {{90, 175}, Edges{true, false, false, false}},   // 10 outside the left edge
        {{80, 175}, std::nullopt},                   // 20 outside: passes
        {{108, 175}, Edges{true, false, false, false}},  // 8 inside, bound included
        {{109, 175}, std::nullopt},                  // 9 inside
        {{310, 175}, Edges{false, true, false, false}},
        {{200, 95}, Edges{false, false, true, false}},   // below the bottom edge (smaller y)
        {{200, 262}, Edges{false, false, false, true}},  // above the top edge
        {{95, 95}, Edges{true, false, true, false}},     // bottom-left corner
        {{305, 255}, Edges{false, true, false, true}},   // top-right corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(edgesAt(c.p, kArea), c.edges) << c.p.x() << ", " << c.p.y();
}

TEST(RegionGeometry, HandleOnlyOnLargeEnoughAreas)
{
    // The handle is a centred square of 36, given only when both sides are at least 108, three
    // times its size: (108 - 36) / 2 = 36. The limit is not rounded, so 107.9 is too small.
    EXPECT_EQ(handleSquare(QRectF(0, 0, 108, 108)), QRectF(36, 36, 36, 36));
    EXPECT_FALSE(handleSquare(QRectF(0, 0, 107, 300)));
    EXPECT_FALSE(handleSquare(QRectF(0, 0, 300, 107.9)));
}

TEST(RegionGeometry, CommittedAreasAreWholePointsInsideTheScreen)
{
    // Free areas grow to whole points: x from 10.2 to 15.7 becomes 10 to 16, and y from 20.7 to
    // 26.2 becomes 20 to 27.
    const QRectF bounds(0, 0, 1920, 1080);
    // Free: cut, then widened outwards.
    EXPECT_EQ(committed(QRectF(10.2, 20.7, 5.5, 5.5), bounds, false), QRectF(10, 20, 6, 7));
    EXPECT_EQ(committed(QRectF(-50.5, 10, 100, 100), bounds, false), QRectF(0, 10, 50, 100));
    // Locked: each number rounded half away from zero, then cut.
    EXPECT_EQ(committed(QRectF(10.5, 20.4, 5.5, 5.4), bounds, true), QRectF(11, 20, 6, 5));
    // 1900.4 rounds to 1900, and 20 of the 100 points fit before the edge at 1920.
    EXPECT_EQ(committed(QRectF(1900.4, 0, 100, 50), bounds, true), QRectF(1900, 0, 20, 50));
    // Under a point left on the screen: dropped.
    EXPECT_FALSE(committed(QRectF(1919.6, 10, 100, 100), bounds, true));
    EXPECT_FALSE(committed(QRectF(3000, 10, 100, 100), bounds, false));
}

TEST(RegionGeometry, FinishedSnapsAboutTheAnchorAndFits)
{
    // The anchor is the corner that stays fixed. From (1050, 634.375), a snapped size of 960 × 540
    // reaches back to 1050 - 960 = 90 and 634.375 - 540 = 94.375.
    const QRectF bounds(0, 0, 1920, 1080);
    // 1900 × 1068.75 pixels at 2× snaps to 1920 × 1080, the anchor staying at the bottom-left.
    EXPECT_EQ(finished(QRectF(100, 100, 950, 534.375), QPointF(100, 100), bounds, 2, CaptureRatio::r16x9),
              QRectF(100, 100, 960, 540));
    // Anchored at the top-right corner, the snap grows away from it.
    EXPECT_EQ(finished(QRectF(100, 100, 950, 534.375), QPointF(1050, 634.375), bounds, 2, CaptureRatio::r16x9),
              QRectF(90, 94.375, 960, 540));
    // Nothing near: kept, and shrunk towards the anchor to stay on the screen.
    const QRectF odd = finished(QRectF(1500, 100, 800, 450), QPointF(1500, 100), bounds, 1, CaptureRatio::r16x9);
    // With y upwards, QRectF::topLeft() is the corner with the smallest y, which is the
    // bottom-left on the screen and the anchor here.
    EXPECT_EQ(odd.topLeft(), QPointF(1500, 100));
    EXPECT_DOUBLE_EQ(odd.right(), 1920);
    // 420 points are left up to the right edge, so the height shrinks along to 236.25 to keep
    // 16:9.
    EXPECT_NEAR(odd.width() / odd.height(), 16.0 / 9.0, 1e-9);
}

TEST(RegionGeometry, LabelAndHintTexts)
{
    // Pixel sizes are cut down to even numbers: 801 gives 800, and 99.9 × 1.5 = 149.85 gives 148.
    // A free area has no ratio in front.
    EXPECT_EQ(sizeLabel(QRectF(0, 0, 801, 600), 1, CaptureRatio::free), QString("800 \u00d7 600"));
    EXPECT_EQ(sizeLabel(QRectF(0, 0, 960, 540), 2, CaptureRatio::r16x9), QString("16:9  \u00b7  1920 \u00d7 1080"));
    EXPECT_EQ(sizeLabel(QRectF(0, 0, 333.7, 99.9), 1.5, CaptureRatio::r3x4), QString("3:4  \u00b7  500 \u00d7 148"));
    EXPECT_EQ(hintText(CaptureRatio::free), QString("Drag to select the area to record \u00b7 Esc to close"));
    EXPECT_EQ(hintText(CaptureRatio::r9x16), QString("Drag to select a 9:16 area to record \u00b7 Esc to close"));
}

TEST(RegionGeometry, LabelSitsAboveOrInsideUnderTheTopEdge)
{
    const QRectF bounds(0, 0, 1000, 800);
    const QSizeF content(100, 16);  // box 116 × 24
    // The box adds 16 to the width and 8 to the height of the text. It is centred, 100 + 150 - 58
    // = 192, and sits 8 above the top edge at 300.
    EXPECT_EQ(labelBox(content, QRectF(100, 100, 300, 200), bounds), QRectF(192, 308, 116, 24));
    // Top edge 20 under the screen's top: no room for 24 + 8 above.
    EXPECT_EQ(labelBox(content, QRectF(100, 580, 300, 200), bounds), QRectF(192, 780 - 24 - 8, 116, 24));
}

TEST(RegionGeometry, CursorByPlace)
{
    const QRectF label(150, 260, 100, 24);
    struct Case {
        QPointF p;
        bool locked;
        Cursor cursor;
    };
    // The label starts 10 above the area's top edge. Its test point is 20 above, beyond the edge's
    // band, so what is shown there depends on the lock alone.
    const Case cases[] = {
        {{200, 270}, true, Cursor::pointingHand},   // on the label, locked
        {{200, 270}, false, Cursor::arrow},         // on the label, free: outside the bands
        {{200, 175}, false, Cursor::openHand},      // the handle
        {{90, 175}, false, Cursor::resizeLeft},
        {{95, 255}, false, Cursor::resizeTopLeft},  // top is the larger y
        {{305, 95}, false, Cursor::resizeBottomRight},
        {{120, 120}, false, Cursor::crosshair},     // inside, away from handle and edges
        {{500, 500}, false, Cursor::arrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursorAt(c.p, kArea, label, c.locked), c.cursor) << c.p.x() << ", " << c.p.y();
    // With no area yet, a new one can be drawn from anywhere, so the crosshair shows.
    EXPECT_EQ(cursorAt({500, 500}, std::nullopt, std::nullopt, false), Cursor::crosshair);
}

TEST(RegionGeometry, TakeZoneLetsTheRestThrough)
{
    const QRectF bounds(0, 0, 1920, 1080);
    // Without an area the whole screen takes the pointer, so that a drag can start anywhere.
    EXPECT_TRUE(takeZone(std::nullopt, bounds, false, std::nullopt).everywhere);

    // The area ends at x -600, off this screen, so nothing is taken here and clicks go through.
    const auto elsewhere = takeZone(QRectF(-900, 100, 300, 200), bounds, false, std::nullopt);
    EXPECT_FALSE(elsewhere.everywhere);
    EXPECT_TRUE(elsewhere.rects.empty());

    const QRectF label(150, 260, 100, 24);
    const auto free = takeZone(kArea, bounds, false, label);
    // While the area is free the label is no target, so there is one rectangle although a label is
    // passed. The count is asserted because the element is read next.
    ASSERT_EQ(free.rects.size(), 1u);
    EXPECT_TRUE(free.rects[0].contains(QPointF(90, 175)));   // 10 outside: the edge is grabbed
    EXPECT_FALSE(free.rects[0].contains(QPointF(80, 175)));  // 20 outside: the click passes

    const auto locked = takeZone(kArea, bounds, true, label);
    // A locked area adds the label as a second rectangle, matching the pointing hand it gets from
    // cursorAt.
    ASSERT_EQ(locked.rects.size(), 2u);
    EXPECT_EQ(locked.rects[1], label);
}

} // namespace
} // namespace qc::region

namespace qc::region {
namespace {

TEST(RegionGeometry, KeyboardStepsMoveAndResizeInsideTheScreen)
{
    const QRectF bounds(0, 0, 1920, 1080);
    const QRectF area(100, 100, 400, 300);
    struct Case {
        const char* what;
        QRectF area;
        QPointF step;
        bool resize;
        CaptureRatio ratio;
        QRectF expected;
    };
    // Moves stop at the edge with the size kept: 1515 + 10 is held at 1920 - 400 = 1520. Resizing
    // leaves x and y alone and changes the size, held between 20 and what the screen has left:
    // 1920 - 1800 = 120.
    const Case cases[] = {
        {"move", area, {10, -1}, false, CaptureRatio::free, QRectF(110, 99, 400, 300)},
        {"move against the edge", QRectF(1515, 0, 400, 300), {10, -10}, false, CaptureRatio::free,
         QRectF(1520, 0, 400, 300)},
        {"wider", area, {10, 0}, true, CaptureRatio::free, QRectF(100, 100, 410, 300)},
        {"never under 20", QRectF(100, 100, 25, 25), {-10, -10}, true, CaptureRatio::free, QRectF(100, 100, 20, 20)},
        {"locked: the height follows", QRectF(100, 100, 320, 180), {16, 0}, true, CaptureRatio::r16x9,
         QRectF(100, 100, 336, 189)},
        {"locked: the width follows", QRectF(100, 100, 320, 180), {0, 9}, true, CaptureRatio::r16x9,
         QRectF(100, 100, 336, 189)},
        {"grown no further than the screen", QRectF(1800, 100, 100, 100), {50, 0}, true, CaptureRatio::free,
         QRectF(1800, 100, 120, 100)},
    };
    for (const Case& c : cases) {
        const QRectF got = keyStep(c.area, c.step, c.resize, bounds, c.ratio);
        // Compared with a tolerance, as a locked ratio computes one side from the other: 336 × 9 /
        // 16 = 189.
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-9) << c.what;
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-9) << c.what;
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-9) << c.what;
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-9) << c.what;
    }
}

} // namespace
} // namespace qc::region

namespace qc::region {
namespace {

TEST(RegionGeometry, TheKeyboardStartsFromHalfTheScreenInTheRatiosShape)
{
    struct Case {
        const char* what;
        QRectF screen;
        CaptureRatio ratio;
        QRectF expected;
    };
    // The shape is fitted into half the screen's width and height and centred. For 9:16, the
    // height 540 gives 303.75, rounded to 304, and x is (1920 - 304) / 2 = 808.
    const Case cases[] = {
        {"free", QRectF(0, 0, 1920, 1080), CaptureRatio::free, QRectF(480, 270, 960, 540)},
        {"a second screen", QRectF(1920, 0, 1280, 1024), CaptureRatio::free, QRectF(2240, 256, 640, 512)},
        {"portrait on a wide screen", QRectF(0, 0, 1920, 1080), CaptureRatio::r9x16, QRectF(808, 270, 304, 540)},
        {"square", QRectF(0, 0, 1920, 1080), CaptureRatio::r1x1, QRectF(690, 270, 540, 540)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startingArea(c.screen, c.ratio), c.expected) << c.what;
}

TEST(RegionGeometry, AScreenReaderHearsTheSizeAndThePlaceOnItsScreen)
{
    EXPECT_EQ(spokenArea(QRectF(320, 180, 1280, 720), QRectF(0, 0, 1920, 1080), 1, CaptureRatio::free),
              QString("1280 \u00d7 720 at 320, 180"));
    // The place is counted from the screen's origin and, like the size, in pixels: (2080 - 1920) ×
    // 2 = 320 and 90 × 2 = 180. With a ratio set, it is named first and "locked" comes last.
    EXPECT_EQ(spokenArea(QRectF(2080, 90, 960, 540), QRectF(1920, 0, 1440, 900), 2, CaptureRatio::r16x9),
              QString("16:9  \u00b7  1920 \u00d7 1080 at 320, 180, locked"));
}

} // namespace
} // namespace qc::region
