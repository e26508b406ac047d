/*
 * Checks the geometry behind the path overlay and the focus picker as plain functions, without
 * widgets or a model. The tests are mostly tables of inputs with results worked out by hand,
 * covering the limits of pan and zoom, fitting the screen in the preview, cutting a move at the
 * pointer, and the rectangle a zoom block shows.
 */
#include "editorui/model/PathView.h"
#include "editorui/panels/ZoomFocusPicker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::editorui {
namespace {

using namespace pathview;

TEST(PathViewTest, PanAndZoomKeepThePictureCoveringTheView)
{
    const QSizeF size(400, 300);
    struct Case {
        View from;
        double factor; // 0: a pan by `delta` instead
        // For a zoom, this is the point of the view that stays in place.
        QPointF delta;
        View expected;
    };
    // At zoom 2 the pan is held between 400 - 800 = -400 and 0. Zoom is held between 1 and 8, and
    // the pan follows the zoom reached: 4 times 100 stops at 8, twice as large, so -600 becomes
    // -1200.
    const Case cases[] = {
        {{2, {}}, 0, {-500, 100}, {2, {-400, 0}}},
        {{1, {}}, 0, {-50, -50}, {1, {0, 0}}},
        {{1, {}}, 1.5, {200, 150}, {1.5, {-100, -75}}},
        {{1.5, {-100, -75}}, 2.0 / 3.0, {200, 150}, {1, {0, 0}}},
        {{1, {}}, 0.5, {0, 0}, {1, {0, 0}}},
        {{4, {-600, -450}}, 100, {0, 0}, {8, {-1200, -900}}},
    };
    for (const Case& c : cases) {
        const View v = c.factor == 0 ? panned(c.from, c.delta, size) : zoomed(c.from, c.factor, c.delta, size);
        EXPECT_NEAR(v.zoom, c.expected.zoom, 1e-9);
        EXPECT_NEAR(v.pan.x(), c.expected.pan.x(), 1e-9);
        EXPECT_NEAR(v.pan.y(), c.expected.pan.y(), 1e-9);
    }
    EXPECT_EQ(zoomPercent(1.5), "150%");
    EXPECT_EQ(zoomPercent(1), "100%");
}

TEST(PathViewTest, TheScreenIsFittedCentredAndScaledWithTheView)
{
    // A 160 x 90 canvas in a 400 x 300 preview: scale 2.5, bands above and below.
    const QRectF r0 = screenInPreview({400, 300}, {160, 90}, {0, 0, 160, 90});
    EXPECT_EQ(r0, QRectF(0, 37.5, 400, 225));
    // The rectangle is scaled from the view's corner and then shifted: 37.5 * 2 - 50 = 25.
    EXPECT_EQ(zoomedRect(r0, 2, {-100, -50}), QRectF(-100, 25, 800, 450));
    // A preview with no width yet gives an empty rectangle.
    EXPECT_TRUE(screenInPreview({0, 300}, {160, 90}, {0, 0, 160, 90}).isEmpty());
}

TEST(PathViewTest, AMoveIsSplitWhereThePointerIs)
{
    std::vector<QPointF> line;
    for (int i = 0; i <= 10; ++i) line.emplace_back(i * 10, 0);
    struct Case {
        QPointF cur;
        std::size_t passedPoints; // the points of the line before the pointer
        double aheadFrom;         // x of the first point of the line after it
    };
    // At 100 the line's last point stays in the part ahead, so that part still has two points to
    // draw between.
    const Case cases[] = {{{45, 0}, 5, 50}, {{41, 0}, 5, 50}, {{0, 0}, 1, 10}, {{100, 0}, 10, 100}};
    for (const Case& c : cases) {
        const SplitPath split = splitAt(line, c.cur);
        // The pointer's position is added to the end of the passed points, hence one more.
        ASSERT_EQ(split.passed.size(), c.passedPoints + 1) << c.cur.x();
        EXPECT_EQ(split.passed.back(), c.cur);
        EXPECT_EQ(split.ahead.front(), c.cur);
        EXPECT_EQ(split.ahead.at(1).x(), c.aheadFrom) << c.cur.x();
        EXPECT_EQ(split.ahead.back(), line.back());
    }
}

TEST(PathViewTest, TheFocusRectangleStaysInsideThePictureOnlyWhenTheZoomStopsAtItsEdges)
{
    const QSizeF size(200, 100);
    struct Case {
        double scale;
        ZoomSegment::EdgeStyle edges;
        QPointF focus;
        QRectF shown;
    };
    using E = ZoomSegment::EdgeStyle;
    // At scale 2 the rectangle is 100 x 50 around the focus (180, 10), so its corner is (130,
    // -15). `stop` moves it inside to (100, 0); `extend` leaves it. A scale of 0.5 shows the whole
    // picture, no more.
    const Case cases[] = {
        {2, E::stop, {0.9, 0.1}, {100, 0, 100, 50}},
        {2, E::extend, {0.9, 0.1}, {130, -15, 100, 50}},
        {1, E::stop, {0.9, 0.1}, {0, 0, 200, 100}},
        {0.5, E::stop, {0.2, 0.3}, {0, 0, 200, 100}},
    };
    for (const Case& c : cases) {
        ZoomSegment block;
        block.scale = c.scale;
        block.edges = c.edges;
        block.focusX = c.focus.x();
        block.focusY = c.focus.y();
        const FocusGeometry g = focusGeometry(block, size);
        EXPECT_NEAR(g.shown.x(), c.shown.x(), 1e-9);
        EXPECT_NEAR(g.shown.y(), c.shown.y(), 1e-9);
        EXPECT_NEAR(g.shown.width(), c.shown.width(), 1e-9);
        EXPECT_NEAR(g.shown.height(), c.shown.height(), 1e-9);
        EXPECT_EQ(g.handle, QPointF(size.width() * c.focus.x(), size.height() * c.focus.y())) << "the handle is not held in";
    }
}

} // namespace
} // namespace qc::editorui
