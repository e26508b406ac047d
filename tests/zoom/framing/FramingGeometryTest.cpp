#include "zoom/framing/FramingGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::framing {
namespace {

using render::PointF;

void expectPoint(PointF actual, PointF expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(FramingGeometryTest, FitAndFramingScale)
{
    struct Case {
        double rw, rh, sw, sh;
        Fit expected;
    };
    const Case cases[] = {
        {1920, 1080, 1920, 1080, {1, 1}},
        {1920, 1080, 1600, 900, {1.2, 1}},
        {3840, 1080, 1920, 1080, {2, 0.5}}, // twice as wide in aspect
        {1920, 1080, 0.5, 0.5, {1920, 1 - 0.5}}, // degenerate screen sizes read as their own size
    };
    for (const Case& c : cases) {
        const Fit f = fit(c.rw, c.rh, c.sw, c.sh);
        EXPECT_NEAR(f.cover, c.expected.cover, 1e-12) << c.rw << "x" << c.rh;
        EXPECT_NEAR(f.power, c.expected.power, 1e-12) << c.rw << "x" << c.rh;
    }
    // Same shape and already covering: the camera scale itself.
    EXPECT_DOUBLE_EQ(frameScale(2.5, 1920, 1080, 1920, 1080), 2.5);
    EXPECT_DOUBLE_EQ(frameScale(0.5, 1920, 1080, 1600, 900), 1);
    // A screen smaller than the region: grows to cover it as the zoom blends in (full at 1.15).
    EXPECT_NEAR(frameScale(2, 1920, 1080, 1600, 900), 1.2 * 2, 1e-12);
    EXPECT_NEAR(frameScale(std::sqrt(1.15), 1920, 1080, 1600, 900), std::sqrt(1.2) * std::sqrt(1.15), 1e-12);
}

TEST(FramingGeometryTest, CameraTransform)
{
    // A plain canvas: the camera's centre comes to the middle of the canvas.
    const Canvas plain{1920, 1080, {0, 0, 1920, 1080}, false, 0};
    const Camera::State zoomed{2, {0.25, 0.75}, ZoomSegment::EdgeStyle::extend, 0};
    expectPoint(cameraTransform(zoomed, plain).map({480, 810}), {960, 540});

    // A decorated canvas at scale 1, camera on the screen's middle: drawn unchanged.
    Canvas decorated{1920, 1080, {160, 90, 1600, 900}, true, 0};
    const render::Affine still = cameraTransform(Camera::State{}, decorated);
    expectPoint(still.map({0, 0}), {0, 0});
    expectPoint(still.map({1920, 1080}), {1920, 1080});

    // With a webcam strip at the bottom, everything moves up by half the strip.
    decorated.splitStrip = 300;
    expectPoint(cameraTransform(Camera::State{}, decorated).map({960, 540}), {960, 390});

    // Stopping at the edges: a view of a corner never shows what lies beyond the screen.
    decorated.splitStrip = 0;
    const Camera::State corner{2, {0, 0}, ZoomSegment::EdgeStyle::stop, 0};
    const render::Affine t = cameraTransform(corner, decorated);
    expectPoint(t.map({160, 90}), {0, 0});
    const Camera::State cornerExtend{2, {0, 0}, ZoomSegment::EdgeStyle::extend, 0};
    const render::Affine u = cameraTransform(cornerExtend, decorated);
    EXPECT_GT(u.map({160, 90}).x, 0);
}

TEST(FramingGeometryTest, TravelAndBlurPasses)
{
    const Canvas plain{1920, 1080, {0, 0, 1920, 1080}, false, 0};
    const render::Affine a = cameraTransform({2, {0.5, 0.5}, ZoomSegment::EdgeStyle::stop, 0}, plain);
    const render::Affine b = cameraTransform({2, {0.51, 0.5}, ZoomSegment::EdgeStyle::stop, 0}, plain);
    EXPECT_NEAR(cameraTravel(a, b, plain), 2 * 19.2, 1e-9);
    EXPECT_EQ(cameraTravel(a, a, plain), 0);

    struct Case {
        double travel;
        bool preview;
        int passes;
    };
    const Case cases[] = {{0, false, 0}, {1.49, false, 0}, {1.5, false, 1}, {2, false, 1}, {2.1, false, 2},
                          {1000, false, 9}, {1000, true, 6}, {1e300, false, 9}, {std::nan(""), false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(blurPasses(c.travel, c.preview), c.passes) << c.travel;
}

} // namespace
} // namespace qc::framing
