/*
 * Checks framePaint with a table of targets, given in coordinates shared by the screens, against
 * the stroke and hole it returns relative to one screen, or against nothing where the line does
 * not reach that screen.
 */
#include <gtest/gtest.h>

#include "captureui/frame/FrameGeometry.h"

namespace qc::frame {
namespace {

TEST(FrameGeometry, OutlinePlacementPerScreen)
{
    const QRectF primary(0, 0, 1920, 1080), right(1920, 0, 1280, 1024);
    struct Case {
        const char* what;
        QRectF target;
        QRectF screen;
        FrameStyle style;
        bool dim;
        std::optional<QRectF> stroke;
        std::optional<QRectF> hole;
    };
    // Expected rectangles are relative to the screen: an area at x 1800 seen from the screen that
    // starts at 1920 has its hole at -120 and its stroke at -121.5, and the stroke is 403 wide for
    // 400 + 2 × 1.5.
    const Case cases[] = {
        // The 3-point line's inner edge touches the area: its centre runs 1.5 outside.
        {"area", {100, 100, 400, 300}, primary, FrameStyle::outside, false, QRectF(98.5, 98.5, 403, 303), std::nullopt},
        {"area, dimmed", {100, 100, 400, 300}, primary, FrameStyle::outside, true, QRectF(98.5, 98.5, 403, 303),
         QRectF(100, 100, 400, 300)},
        {"area on another screen", {100, 100, 400, 300}, right, FrameStyle::outside, true, std::nullopt, std::nullopt},
        {"area across both, right part", {1800, 100, 400, 300}, right, FrameStyle::outside, true,
         QRectF(-121.5, 98.5, 403, 303), QRectF(-120, 100, 400, 300)},
        // Its line would just touch the next screen's edge without entering it.
        {"area 3 short of the next screen", {1517, 100, 400, 300}, right, FrameStyle::outside, false, std::nullopt,
         std::nullopt},
        {"area 2 short of the next screen", {1518, 100, 400, 300}, right, FrameStyle::outside, false,
         QRectF(-403.5, 98.5, 403, 303), std::nullopt},
        // A display's line lies inside its edges.
        {"display", primary, primary, FrameStyle::inside, false, QRectF(1.5, 1.5, 1917, 1077), std::nullopt},
        {"display on another screen", primary, right, FrameStyle::inside, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto paint = framePaint(c.target, c.screen, c.style, c.dim);
        // No paint counts as neither stroke nor hole, so a case that expects nothing also fails if
        // dimming alone produced a paint.
        EXPECT_EQ(paint ? std::optional<QRectF>(paint->stroke) : std::nullopt, c.stroke) << c.what;
        EXPECT_EQ(paint ? paint->hole : std::nullopt, c.hole) << c.what;
    }
}

} // namespace
} // namespace qc::frame
