/*
 * Checks the geometry of a webcam picture inside a 1920 by 1080 frame by comparing computed
 * layouts with numbers worked out by hand. Settings, webcam size and frame go into the
 * CameraPlacement functions, and the tests read back the target rectangle, the source crop, corner
 * radius, opacity and shadow. No image is drawn. The first test covers the resting bubble, the
 * second its hidden end points, blending, and the fullscreen and split layouts.
 */
#include "render/webcam/CameraLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qc::render {
namespace {

constexpr RectF kFrame{0, 0, 1920, 1080};
constexpr PixelSize kWebcam{1280, 720};

// The tolerance absorbs floating-point rounding in products such as 0.26 × 1080. These checks
// don't stop the test, so one run reports each mismatching side, labelled with the case name.
void expectNear(const RectF& a, const RectF& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6) << what;
    EXPECT_NEAR(a.width, b.width, 1e-6) << what;
    EXPECT_NEAR(a.height, b.height, 1e-6) << what;
}

CameraSettings settings(CameraSettings::Shape shape = CameraSettings::Shape::circle)
{
    CameraSettings s;
    s.shape = shape;
    return s;
}

// Frame rectangles have their origin at the top-left corner: a bubble 32.4 px above the bottom
// of a 1080-high frame starts at y = 1080 − 32.4 − its height.
TEST(WebcamPlacementTest, BubbleLayoutsForShapesCornersSizesAndFaces)
{
    struct Case {
        const char* name;
        CameraSettings settings;
        PixelSize webcam;
        // rect is in frame pixels, while crop is in the webcam's own pixels.
        RectF rect, crop;
        double radius;
    };
    CameraSettings rectangle = settings(CameraSettings::Shape::rectangle);
    CameraSettings topLeft = settings();
    topLeft.corner = CameraSettings::Corner::topLeft;
    CameraSettings faceRight = settings(), faceLeft = settings();
    // Centring a 720-wide crop here would start it at 0.95 × 1280 − 360 = 856, so it is held at
    // 1280 − 720 = 560. The left-hand face would give 64 − 360, which is held at 0.
    faceRight.faceX = 0.95;
    faceLeft.faceX = 0.05;
    CameraSettings big = settings(), small = settings();
    // Expected sizes stop at 648 (0.6 of the frame height) and 86.4 (0.08 of it).
    big.size = 0.9;
    small.size = 0.01;
    // Non-finite values must give the same layout as untouched settings, not spread into the
    // rectangle.
    CameraSettings broken = settings();
    broken.size = std::numeric_limits<double>::quiet_NaN();
    broken.faceX = std::numeric_limits<double>::infinity();
    // The default bubble is 0.26 × 1080 = 280.8 high with a margin of 0.03 × 1080 = 32.4, so x =
    // 1920 − 32.4 − 280.8 = 1606.8. A rectangle keeps the webcam's aspect, 280.8 × 16 / 9 = 499.2,
    // and rounds its corners by 0.18 of its height.
    const Case cases[] = {
        {"circle", settings(), kWebcam, {1606.8, 766.8, 280.8, 280.8}, {280, 0, 720, 720}, 140.4},
        {"rounded rectangle", rectangle, kWebcam, {1388.4, 766.8, 499.2, 280.8}, {0, 0, 1280, 720}, 50.544},
        {"top left", topLeft, kWebcam, {32.4, 32.4, 280.8, 280.8}, {280, 0, 720, 720}, 140.4},
        {"face at the right edge", faceRight, kWebcam, {1606.8, 766.8, 280.8, 280.8}, {560, 0, 720, 720}, 140.4},
        {"face at the left edge", faceLeft, kWebcam, {1606.8, 766.8, 280.8, 280.8}, {0, 0, 720, 720}, 140.4},
        {"size above the largest", big, kWebcam, {1920 - 32.4 - 648, 1080 - 32.4 - 648, 648, 648}, {280, 0, 720, 720}, 324},
        {"size below the smallest", small, kWebcam, {1920 - 32.4 - 86.4, 1080 - 32.4 - 86.4, 86.4, 86.4}, {280, 0, 720, 720}, 43.2},
        {"not-a-number size and infinite face", broken, kWebcam, {1606.8, 766.8, 280.8, 280.8}, {280, 0, 720, 720}, 140.4},
        // A 4:3 webcam is laid out by its own size: the square crop is centred in 960 columns.
        {"4:3 webcam", settings(), {960, 720}, {1606.8, 766.8, 280.8, 280.8}, {120, 0, 720, 720}, 140.4},
        {"4:3 rectangle", rectangle, {960, 720}, {1920 - 32.4 - 374.4, 766.8, 374.4, 280.8}, {0, 0, 960, 720}, 280.8 * 0.18},
    };
    for (const Case& c : cases) {
        const CameraLayout l = CameraPlacement::picture(c.settings, c.webcam, kFrame);
        expectNear(l.rect, c.rect, c.name);
        expectNear(l.crop, c.crop, c.name);
        EXPECT_NEAR(l.cornerRadius, c.radius, 1e-6) << c.name;
        EXPECT_EQ(l.opacity, 1) << c.name;
        EXPECT_EQ(l.shadow, 1) << c.name;
    }
}

TEST(WebcamPlacementTest, HiddenEndPointsFillCropsAndMixing)
{
    CameraSettings s = settings();
    const CameraLayout shrink = CameraPlacement::hidden(s, kWebcam, kFrame);
    // The shrunk bubble is 0.6 × 280.8 = 168.48 wide around the same centre: 1606.8 + 140.4 −
    // 84.24 = 1662.96.
    expectNear(shrink.rect, {1662.96, 822.96, 168.48, 168.48}, "shrink");
    EXPECT_NEAR(shrink.cornerRadius, 84.24, 1e-9);
    EXPECT_EQ(shrink.opacity, 0);
    EXPECT_EQ(shrink.shadow, 0);

    s.hideAnimation = CameraSettings::HideAnimation::slideVertical;
    EXPECT_NEAR(CameraPlacement::hidden(s, kWebcam, kFrame).rect.y, 1080 + 64.8, 1e-9) << "below the frame";
    // The changes to s accumulate, so the sideways check below also runs with the top right
    // corner.
    s.corner = CameraSettings::Corner::topRight;
    EXPECT_NEAR(CameraPlacement::hidden(s, kWebcam, kFrame).rect.y, -32.4 - 280.8, 1e-9) << "above the frame";
    s.hideAnimation = CameraSettings::HideAnimation::slideSide;
    EXPECT_NEAR(CameraPlacement::hidden(s, kWebcam, kFrame).rect.x, 1952.4, 1e-9);
    EXPECT_EQ(CameraPlacement::hidden(s, kWebcam, kFrame).opacity, 1);

    // Half-way to the shrunk end point: the same centre, 224.64 px, half faded.
    const CameraLayout bubble = CameraPlacement::picture(settings(), kWebcam, kFrame);
    // shrink was taken before s changed, so it still pairs with a bubble from fresh settings.
    const CameraLayout half = bubble.mixed(shrink, 0.5);
    EXPECT_NEAR(half.rect.width, 224.64, 1e-9);
    EXPECT_NEAR(half.rect.x + half.rect.width / 2, bubble.rect.x + bubble.rect.width / 2, 1e-9);
    EXPECT_NEAR(half.opacity, 0.5, 1e-12);
    EXPECT_NEAR(half.shadow, 0.5, 1e-12);

    // The full height is kept and 720 × 9 / 16 = 405 columns are centred: (1280 − 405) / 2 =
    // 437.5.
    expectNear(CameraPlacement::fillCrop({9, 16}, kWebcam, settings()), {437.5, 0, 405, 720}, "9:16");
    expectNear(CameraPlacement::fillCrop({16, 9}, kWebcam, settings()), {0, 0, 1280, 720}, "16:9");
    const CameraLayout full = CameraPlacement::fullscreen(settings(), {960, 720}, kFrame);
    expectNear(full.rect, kFrame, "fullscreen");
    expectNear(full.crop, {0, 90, 960, 540}, "fullscreen crop of a 4:3 webcam");

    CameraSettings wide = settings();
    for (const double share : {0.9, std::numeric_limits<double>::infinity(), 0.1}) {
        wide.splitShare = share;
        // Finite shares are limited to 0.3 to 0.65, and an infinite one falls back to 0.5. For 0.9
        // the strip starts at 1080 × 0.35 = 378 and is 702 high.
        const double expected = std::isfinite(share) ? (share > 0.5 ? 0.65 : 0.3) : 0.5;
        const CameraLayout split = CameraPlacement::split(wide, kWebcam, kFrame);
        expectNear(split.rect, {0, 1080 * (1 - expected), 1920, 1080 * expected}, "split strip");
    }
}

} // namespace
} // namespace qc::render
