/*
 * Checks the rings drawn around mouse presses, from the numbers to the pixels. A press time and
 * the current time give a progress through a life of 0.5 s, shape turns that into radii and
 * opacity, and layer paints the presses still alive into an image cropped to the canvas. The pixel
 * tests therefore derive their sample places and expected alphas from the same shape numbers.
 */
#include "pointer/ripples/ClickRipples.h"

#include "image/CpuImageOps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::pointer {
namespace {

using render::Color;
using render::CpuImageOps;
using render::Image;
using render::PixelBox;
using render::PointF;

// The layer covers only part of the canvas but is addressed in canvas coordinates, so a place
// outside its box counts as fully transparent.
double alphaAt(const Image& image, int x, int y)
{
    const PixelBox& b = image.box();
    if (x < b.x || y < b.y || x >= b.right() || y >= b.bottom())
        return 0;
    return image.pixel(x, y)[3] / 255.0;
}

TEST(ClickRipplesTest, ShapeOverItsLife)
{
    // The radius eases out as 6 + 30 × (1 - (1 - p)³), which is 32.25 at p = 0.5. The width halves
    // evenly from 3.5 to 1.75, and the opacity falls as (1 - p) to the power 1.5. Lengths scale
    // with k, opacity doesn't.
    const struct {
        double progress;
        double k;
        ClickRipples::Shape shape;
    } cases[] = {
        {0, 1, {6, 3.5, 2.5, 0.8}},
        {0.5, 1, {32.25, 2.625, 29.625, std::pow(0.5, 1.5) * 0.8}},
        {1, 1, {36, 1.75, 34.25, 0}},
        {0, 2, {12, 7, 5, 0.8}},
        // Never thinner than a pixel, however far out the zoom is.
        {0.9, 0.1, {0.1 * (6 + 30 * 0.999), 1, 0.1 * (6 + 30 * 0.999) - 1, std::pow(0.1, 1.5) * 0.8}},
    };
    for (const auto& c : cases) {
        const auto s = ClickRipples::shape(c.progress, c.k, 0.8);
        EXPECT_NEAR(s.outer, c.shape.outer, 1e-9) << c.progress;
        EXPECT_NEAR(s.width, c.shape.width, 1e-9) << c.progress;
        EXPECT_NEAR(s.inner, c.shape.inner, 1e-9) << c.progress;
        EXPECT_NEAR(s.opacity, c.shape.opacity, 1e-9) << c.progress;
    }
    EXPECT_NEAR(ClickRipples::shape(0.5, 1, 1).opacity, 0.354, 1e-3);
}

TEST(ClickRipplesTest, WhichPressesPlay)
{
    const std::vector<double> drags{12};
    // The presses are given out of order and must come back sorted by time. A life includes its
    // start but not its end, so the press at 10 is gone at 10.5.
    const ClickRipples ripples({10.2, 10, 12, 20}, drags);
    const struct {
        double at;
        std::vector<double> alive;
    } cases[] = {
        {9.99, {}}, {10, {10}}, {10.3, {10, 10.2}}, {10.49, {10, 10.2}}, {10.5, {10.2}},
        {12.1, {}}, // a file drag
        {20.2, {20}}, {25, {}},
    };
    for (const auto& c : cases) {
        const auto alive = ripples.alive(c.at);
        EXPECT_EQ(std::vector<double>(alive.begin(), alive.end()), c.alive) << c.at;
    }
}

TEST(ClickRipplesTest, DrawsARingOverAFaintFill)
{
    CpuImageOps ops;
    const Color blue{0.25, 0.55, 1, 0.8};
    const ClickRipples ripples({10}, {});
    const PixelBox canvas{0, 0, 200, 120};
    const auto centre = [](double) { return PointF{100.5, 60.5}; };

    // At p = 0.5 with 2 pixels per point: outer radius 64.5, ring 5.25 wide.
    const Image layer = ripples.layer(ops, 10.25, 2, blue, centre, canvas);
    ASSERT_FALSE(layer.empty());
    // The ring runs from 59.25 to 64.5 pixels, so 62 lies on it, 30 and 55 inside and 66 outside.
    // Its alpha is about 0.28 and the fill's about 0.05.
    const double ring = std::pow(0.5, 1.5) * 0.8;
    EXPECT_NEAR(alphaAt(layer, 100 + 62, 60), ring, 0.02);       // on the ring
    EXPECT_NEAR(alphaAt(layer, 100 + 30, 60), 0.18 * ring, 0.02); // the fill inside
    EXPECT_NEAR(alphaAt(layer, 100, 60 + 55), 0.18 * ring, 0.02); // near the cropped edge
    EXPECT_EQ(alphaAt(layer, 100 + 66, 60), 0);                   // outside
    EXPECT_TRUE(layer.box().intersected(canvas) == layer.box());
    // Colour: premultiplied blue on the ring.
    const auto* px = layer.pixel(162, 60);
    EXPECT_GT(px[0], px[2]); // BGRA: blue over red

    // Nothing to draw gives an empty image, whether the life is over or the circle misses the
    // canvas.
    EXPECT_TRUE(ripples.layer(ops, 10.5, 2, blue, centre, canvas).empty());
    EXPECT_TRUE(ripples.layer(ops, 10.25, 2, blue, centre, {400, 400, 10, 10}).empty());
}

TEST(ClickRipplesTest, LaterRippleOverTheEarlier)
{
    CpuImageOps ops;
    const ClickRipples ripples({1.0, 1.2}, {});
    // The centre is asked for by press time, so each ripple can have its own place.
    const auto centre = [](double down) { return down < 1.1 ? PointF{40, 40} : PointF{140, 40}; };
    const Image layer = ripples.layer(ops, 1.3, 1, {1, 0, 0, 1}, centre, {0, 0, 200, 100});
    ASSERT_FALSE(layer.empty());
    // Both rings show at once.
    const auto earlier = ClickRipples::shape(0.6, 1, 1);
    const auto later = ClickRipples::shape(0.2, 1, 1);
    // Going 1.5 pixels inwards from the outer edge lands within both rings, which are 2.45 and
    // 3.15 wide.
    EXPECT_NEAR(alphaAt(layer, static_cast<int>(40 + earlier.outer - 1.5), 40), earlier.opacity, 0.05);
    EXPECT_NEAR(alphaAt(layer, static_cast<int>(140 + later.outer - 1.5), 40), later.opacity, 0.05);
}

} // namespace
} // namespace qc::pointer
