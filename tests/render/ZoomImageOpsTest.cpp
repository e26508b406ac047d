#include "image/CpuImageOps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::render {
namespace {

// A picture of varied, deterministic pixels (premultiplied: colour never above alpha).
Image noise(PixelBox box)
{
    Image image = Image::allocate(box);
    std::uint32_t state = 12345;
    for (int y = box.y; y < box.bottom(); ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < box.width * 4; x += 4) {
            state = state * 1664525u + 1013904223u;
            const std::uint8_t alpha = static_cast<std::uint8_t>(128 + (state >> 25));
            for (int c = 0; c < 3; ++c)
                row[x + c] = static_cast<std::uint8_t>(((state >> (8 * c)) & 0xFF) * alpha / 255);
            row[x + 3] = alpha;
        }
    }
    return image;
}

// The source, its edge pixels repeated, sampled bilinearly at (u, v) in canvas pixels.
double sampleClamped(const Image& image, double u, double v, int c)
{
    const PixelBox& b = image.box();
    u -= 0.5;
    v -= 0.5;
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    auto at = [&](int x, int y) {
        return double(image.pixel(std::clamp(x, b.x, b.right() - 1), std::clamp(y, b.y, b.bottom() - 1))[c]);
    };
    return (1 - fx) * (1 - fy) * at(x0, y0) + fx * (1 - fy) * at(x0 + 1, y0) + (1 - fx) * fy * at(x0, y0 + 1) + fx * fy * at(x0 + 1, y0 + 1);
}

// One halving step of the zoom motion blur: the mean of the picture and its moved, edge-clamped
// copy, for plain moves (the fast path) and for scalings, against the formula.
TEST(ZoomImageOpsTest, AveragedWithMovedIsTheMeanOfThePictureAndItsMovedCopy)
{
    const CpuImageOps ops;
    const Image source = noise({10, 20, 300, 120}); // wide enough to be split into bands
    const PixelBox within{0, 10, 330, 140};         // reaches past the source on every side
    const Affine motions[] = {Affine::translate(2.3, -1.7), Affine::translate(-5, 3), Affine::translate(0.5, 0.25),
                              Affine{1.07, 0, 0, 1.07, -12.5, -6.1}, Affine{0.93, 0, 0, 0.93, 11, 4}};
    for (const Affine& m : motions) {
        SCOPED_TRACE(testing::Message() << m.a << " " << m.tx << " " << m.ty);
        const Image out = ops.averagedWithMoved(source, m, within, 0);
        ASSERT_EQ(out.box(), within);
        const Affine inv = m.inverted();
        double worst = 0;
        for (int y = within.y; y < within.bottom(); ++y)
            for (int x = within.x; x < within.right(); ++x) {
                const PointF s = inv.map({x + 0.5, y + 0.5});
                const bool inside = x >= 10 && x < 310 && y >= 20 && y < 140;
                for (int c = 0; c < 4; ++c) {
                    const double own = inside ? source.pixel(x, y)[c] : 0;
                    const double expected = (own + sampleClamped(source, s.x, s.y, c)) / 2;
                    worst = std::max(worst, std::abs(out.pixel(x, y)[c] - expected));
                }
            }
        EXPECT_LE(worst, 2.0);
    }
    EXPECT_TRUE(ops.averagedWithMoved(Image{}, Affine::translate(1, 0), within, 0).empty());
    // Not finite or not invertible: the picture as it is.
    EXPECT_EQ(ops.averagedWithMoved(source, Affine{0, 0, 0, 0, 0, 0}, within, 0).box(), source.box());
}

// The zoom motion blur's chain of halving steps, as the renderer runs it: 2^passes copies spread
// evenly over a move or a scaling. Its brightness is that of the mean of the sharp copies: the
// 8-bit rounding of each step must not pile up into a brighter (or darker) picture.
TEST(ZoomImageOpsTest, BlurChainKeepsTheBrightnessOfTheSharpCopies)
{
    const CpuImageOps ops;
    // A smooth, opaque picture, so that resampling a resampled copy changes nothing worth
    // counting and only the rounding of the steps shows.
    const PixelBox box{0, 0, 160, 100};
    Image source = Image::allocate(box);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            std::uint8_t* p = source.mutableRow(y) + x * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::lround(127.3 + 90 * std::sin(x / (9.0 + c) + c) * std::cos(y / 11.0)));
            p[3] = 255;
        }
    const int passes = 6;
    const double steps = std::ldexp(1.0, passes) - 1;
    struct Motion {
        const char* name;
        double scale, tx, ty; // the whole travel over the exposure
    };
    const Motion motions[] = {{"a move", 1, 7.3, -4.1}, {"a zoom in", 1.06, -4.8, -3}, {"a zoom out", 0.95, 4, 2.5}};
    for (const Motion& m : motions) {
        SCOPED_TRACE(m.name);
        // The copy k/steps of the way along the travel.
        auto partial = [&](double k) {
            if (m.scale == 1)
                return Affine::translate(k * m.tx, k * m.ty);
            const double ak = std::pow(m.scale, k), cx = m.tx / (1 - m.scale), cy = m.ty / (1 - m.scale);
            return Affine{ak, 0, 0, ak, cx * (1 - ak), cy * (1 - ak)};
        };
        Image blurred = source;
        for (int i = 0; i < passes; ++i)
            blurred = ops.averagedWithMoved(blurred, partial(std::ldexp(1.0, i) / steps), box, i);
        // Away from the edges, where no copy repeats an edge pixel.
        double bias = 0, worst = 0;
        int n = 0;
        for (int y = 20; y < 80; ++y)
            for (int x = 24; x < 136; ++x)
                for (int c = 0; c < 3; ++c) {
                    double mean = 0;
                    for (int j = 0; j <= steps; ++j) {
                        const PointF s = partial(j / steps).inverted().map({x + 0.5, y + 0.5});
                        mean += sampleClamped(source, s.x, s.y, c);
                    }
                    mean /= steps + 1;
                    const double d = blurred.pixel(x, y)[c] - mean;
                    bias += d;
                    worst = std::max(worst, std::abs(d));
                    ++n;
                }
        EXPECT_LT(std::abs(bias / n), 0.25) << "mean difference in levels";
        EXPECT_LE(worst, 2.5);
    }
}

TEST(ZoomImageOpsTest, MirroredReflectsAcrossEachEdgeOnceThenRepeats)
{
    const CpuImageOps ops;
    const Image core = noise({20, 30, 10, 6});
    const Image out = ops.mirrored(core, {0, 0, 60, 50});
    ASSERT_EQ(out.box(), (PixelBox{0, 0, 60, 50}));
    struct Case {
        int x, y;       // in the result
        int fromX, fromY; // the core pixel it shows
    };
    const Case cases[] = {
        {25, 32, 25, 32}, // inside: itself
        {19, 32, 20, 32}, // one left of the left edge: the edge column
        {15, 32, 24, 32}, // five left: five inside
        {30, 32, 29, 32}, // one right of the right edge
        {22, 29, 22, 30}, // one above the top edge
        {22, 36, 22, 35}, // one below the bottom edge
        {19, 29, 20, 30}, // the corner, mirrored both ways
        {5, 32, 29, 32},  // past one mirrored copy: its far edge repeats
        {55, 45, 20, 30},
    };
    for (const Case& c : cases)
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(out.pixel(c.x, c.y)[ch], core.pixel(c.fromX, c.fromY)[ch]) << c.x << "," << c.y;
}

} // namespace
} // namespace qc::render
