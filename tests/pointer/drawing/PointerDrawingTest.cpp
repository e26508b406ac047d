#include "pointer/drawing/PointerDrawing.h"
#include "pointer/look/PointerLook.h"
#include "pointer/vector/VectorCursors.h"

#include "image/CpuImageOps.h"
#include "render/support/ImageAsQImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace qc::pointer {
namespace {

using render::CpuImageOps;
using render::Image;
using render::PixelBox;
using render::PointF;

const PixelBox canvas{0, 0, 160, 120};

using test::toQImage;

int alphaAt(const Image& image, int x, int y)
{
    const PixelBox& b = image.box();
    if (x < b.x || y < b.y || x >= b.right() || y >= b.bottom())
        return 0;
    return image.pixel(x, y)[3];
}

Image grey(const CpuImageOps& ops)
{
    return ops.solid(canvas, {0.8f, 0.8f, 0.8f, 1});
}

const VectorCursors::Candidate& arrow()
{
    static const auto candidates = VectorCursors::candidatesFrom(QString());
    return candidates->front();
}

// The arrow drawn as the renderer draws it: its vector image at the density, placed on the hot
// spot, blurred over `travel` pixels of motion, at `alpha`, with its shadow.
Image frameWith(const CpuImageOps& ops, PointF point, double k, double alpha, double travel)
{
    const double scale = VectorCursors::scaleFor(k);
    const Image art = PointerDrawing::wrap(VectorCursors::render(arrow(), 28, 40, scale));
    const int n = PointerLook::subFrames(travel);
    std::vector<render::ImageOps::Copy> copies;
    for (int i = 0; i < n; ++i) {
        const double f = n > 1 ? static_cast<double>(i) / (n - 1) - 0.5 : 0;
        copies.push_back({PointerDrawing::placement(art, scale, k, {point.x + f * travel, point.y}, 5, 5), alpha / n});
    }
    const Image pointer = ops.summed(art, copies, canvas);
    return PointerDrawing::withPointer(ops, grey(ops), pointer, true, k, canvas);
}

TEST(PointerDrawingTest, PlacesTheHotSpotOnThePoint)
{
    CpuImageOps ops;
    QImage square(8, 8, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::black);
    // 2 × 2 points at 4 pixels per point, hot spot (1, 0.5), drawn at 10 pixels per point.
    const Image placed = PointerDrawing::placed(ops, PointerDrawing::wrap(square), 4, 10, {50, 40}, 1, 0.5, 1, canvas);
    EXPECT_EQ(alphaAt(placed, 45, 40), 255);
    EXPECT_EQ(alphaAt(placed, 39, 40), 0);
    EXPECT_EQ(alphaAt(placed, 60, 40), 0);
    EXPECT_EQ(alphaAt(placed, 45, 34), 0);
    EXPECT_EQ(alphaAt(placed, 45, 50), 255);
    EXPECT_EQ(alphaAt(placed, 45, 56), 0);
    const Image faded = PointerDrawing::placed(ops, PointerDrawing::wrap(square), 4, 10, {50, 40}, 1, 0.5, 0.5, canvas);
    EXPECT_NEAR(alphaAt(faded, 45, 40), 128, 1);
    EXPECT_TRUE(PointerDrawing::placed(ops, PointerDrawing::wrap(square), 4, 10, {50, 40}, 1, 0.5, 0.0005, canvas).empty());
}

TEST(PointerDrawingTest, SumKeepsFaintSubFrames)
{
    CpuImageOps ops;
    // A faint pixel (alpha 3) laid down 64 times at 1/64 each: an 8-bit sum of 3/64 rounds to 0
    // each time, the floating-point sum keeps 3.
    const Image faint = ops.solid({0, 0, 1, 1}, {0, 0, 0, 3.0f / 255});
    const std::vector<render::ImageOps::Copy> same(64, {render::Affine::translate(3, 3), 1.0 / 64});
    EXPECT_EQ(alphaAt(ops.summed(faint, same, canvas), 3, 3), 3);
    // Copies side by side cover the union of their places; half a pixel apart they share it.
    const Image half = ops.solid({0, 0, 1, 1}, {0, 0, 0, 0.5f});
    const std::vector<render::ImageOps::Copy> spread{{render::Affine::translate(0, 0), 1},
                                                     {render::Affine::translate(1, 0), 1},
                                                     {render::Affine::translate(2, 0), 1}};
    EXPECT_EQ(ops.summed(half, spread, canvas).box(), (PixelBox{0, 0, 3, 1}));
    const std::vector<render::ImageOps::Copy> between{{render::Affine::translate(0.5, 0), 1}};
    const Image shared = ops.summed(ops.solid({0, 0, 1, 1}, {0, 0, 0, 1}), between, canvas);
    EXPECT_NEAR(alphaAt(shared, 0, 0), 128, 1);
    EXPECT_NEAR(alphaAt(shared, 1, 0), 128, 1);
    EXPECT_TRUE(ops.summed(half, spread, {100, 100, 5, 5}).empty());
    EXPECT_TRUE(ops.summed(Image(), spread, canvas).empty());
}

TEST(PointerDrawingTest, ShadowFallsBelowThePointer)
{
    CpuImageOps ops;
    const Image sharp = frameWith(ops, {40, 30}, 2, 1, 0);
    const QImage picture = toQImage(sharp, canvas);
    // The tip is black, the shadow darkens the grey below the arrow's lower edge, far away is grey.
    EXPECT_LT(qRed(picture.pixel(41, 33)), 40);
    EXPECT_LT(qRed(picture.pixel(44, 54)), qRed(picture.pixel(150, 110)));
    EXPECT_EQ(qRed(picture.pixel(150, 110)), 204);

    const Image plain = PointerDrawing::withPointer(ops, grey(ops), {}, true, 2, canvas);
    EXPECT_EQ(toQImage(plain, canvas), toQImage(grey(ops), canvas));
}

TEST(PointerDrawingTest, WritesAStripToLookAt)
{
    // At rest, pressed, moving fast, fading when idle, and the arrow at a 4× zoom: one strip
    // under the build folder for a person to look at.
    CpuImageOps ops;
    const std::vector<Image> frames{
        frameWith(ops, {40, 30}, 2, 1, 0),   frameWith(ops, {40, 30}, 1.6, 1, 0), frameWith(ops, {60, 30}, 2, 1, 60),
        frameWith(ops, {40, 30}, 2, 0.5, 0), frameWith(ops, {20, 10}, 8, 1, 0),
    };
    QImage strip(canvas.width * static_cast<int>(frames.size()), canvas.height, QImage::Format_ARGB32_Premultiplied);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const QImage frame = toQImage(frames[i], canvas);
        for (int y = 0; y < canvas.height; ++y)
            std::memcpy(strip.scanLine(y) + static_cast<std::ptrdiff_t>(i) * canvas.width * 4, frame.constScanLine(y),
                        static_cast<std::size_t>(canvas.width) * 4);
    }
    const auto path = std::filesystem::current_path() / "pointer-strip.png";
    ASSERT_TRUE(strip.save(QString::fromStdString(path.string())));

    // Moving fast smears the arrow sideways: the blurred tip is fainter than the sharp one.
    const QImage still = toQImage(frames[0], canvas), moving = toQImage(frames[2], canvas);
    EXPECT_LT(qRed(still.pixel(41, 33)), qRed(moving.pixel(61, 33)));
    // Sharp at 4×: between the black body and the white rim there are at most a few pixels.
    const QImage zoomed = toQImage(frames[4], canvas);
    int dark = -1, light = -1;
    for (int x = 0; x < canvas.width && dark < 0; ++x) {
        const int r = qRed(zoomed.pixel(x, 10 + 8 * 8));
        if (r > 240)
            light = x;
        if (r < 16 && light >= 0)
            dark = x;
    }
    ASSERT_GE(dark, 0);
    EXPECT_LE(dark - light, 4);
}

} // namespace
} // namespace qc::pointer
