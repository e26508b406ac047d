#include "media/compositor/VideoComposition.h"
#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>

namespace qc::render {
namespace {

using Rgb = std::array<double, 3>;

// A screen picture: red on its left half, blue on its right half.
Image screenForCanvas(int width, int height)
{
    Image image = Image::allocate({0, 0, width, height});
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            row[x * 4 + 0] = left ? 30 : 220;
            row[x * 4 + 1] = 40;
            row[x * 4 + 2] = left ? 220 : 30;
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

Rgb pixel(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
}

// The background as its recipe describes it, worked out here in floating point: the violet
// gradient from the top-left to the bottom-right corner, a white highlight above the top edge
// and a dark vignette, each laid over the last.
Rgb expectedBackground(double x, double y, double w, double h)
{
    const Rgb first{0.36, 0.27, 0.95}, second{0.10, 0.62, 0.85};
    const double t = std::clamp((x * w + y * h) / (w * w + h * h), 0.0, 1.0);
    Rgb c;
    for (int i = 0; i < 3; ++i)
        c[i] = first[i] + (second[i] - first[i]) * t;
    const double d = std::hypot(w, h);
    const double highlight = 0.16 * (1 - std::clamp(std::hypot(x - 0.35 * w, y + 0.05 * h) / (0.7 * d), 0.0, 1.0));
    const double vignette = 0.28 * std::clamp((std::hypot(x - 0.5 * w, y - 0.5 * h) - 0.35 * d) / (0.4 * d), 0.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        c[i] = 1.0 * highlight + c[i] * (1 - highlight);
        c[i] = c[i] * (1 - vignette);
    }
    return c;
}

double difference(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

RendererInputs canvasInputs()
{
    RendererInputs in;
    in.videoSize = {160, 90};
    in.duration = 5;
    in.canvas.size = CanvasSettings::Size::custom;
    in.canvas.customWidth = 640;
    in.canvas.customHeight = 360;
    in.canvas.padding = 0.1;
    in.canvas.cornerRadius = 60; // 20 px on a 360-high canvas
    in.canvas.shadow = 1;
    return in;
}

TEST(CanvasFrameTest, AFrameMatchesTheBackgroundScreenAndShadowItIsMadeOf)
{
    const CursorRenderer renderer(canvasInputs(), std::make_shared<CpuImageOps>());
    // Padding 0.1 of 360 on every side leaves 288 rows: the screen is scaled by 3.2 and centred.
    ASSERT_EQ(renderer.screenRect(), (RectF{64, 36, 512, 288}));
    const Image frame = renderer.render(screenForCanvas(160, 90), 1.0);
    ASSERT_EQ(frame.box(), (PixelBox{0, 0, 640, 360}));

    // Away from the screen and its shadow the frame is the background recipe.
    const double reach = 360 * 0.025 * 4;
    double worst = 0;
    int compared = 0;
    for (int y = 0; y < 360; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            const bool nearScreen = x > 64 - reach && x < 576 + reach && y > 36 - reach && y < 324 + reach;
            if (nearScreen)
                continue;
            worst = std::max(worst, difference(pixel(frame, x, y), expectedBackground(x + 0.5, y + 0.5, 640, 360)));
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_LT(worst, 3.0 / 255);

    // Inside, the screen picture at 3.2 times its size: red left, blue right.
    EXPECT_LT(difference(pixel(frame, 64 + 80, 180), {220 / 255.0, 40 / 255.0, 30 / 255.0}), 2.0 / 255);
    EXPECT_LT(difference(pixel(frame, 576 - 80, 180), {30 / 255.0, 40 / 255.0, 220 / 255.0}), 2.0 / 255);
    // The rounded corner shows the background (with its shadow), not the screen.
    const Rgb corner = pixel(frame, 64, 36);
    EXPECT_GT(difference(corner, {220 / 255.0, 40 / 255.0, 30 / 255.0}), 0.2);
    // The shadow falls below the screen more than above it, and darkens the background.
    auto darkening = [&](int x, int y) {
        const Rgb bg = expectedBackground(x + 0.5, y + 0.5, 640, 360);
        const Rgb seen = pixel(frame, x, y);
        return (bg[0] + bg[1] + bg[2]) - (seen[0] + seen[1] + seen[2]);
    };
    EXPECT_GT(darkening(320, 328), 0.1);
    EXPECT_GT(darkening(320, 328), darkening(320, 31) + 0.05);
}

TEST(CanvasFrameTest, ManyThreadsDrawTheSameFrameFromOneRenderer)
{
    auto renderer = std::make_shared<const CursorRenderer>(canvasInputs(), std::make_shared<CpuImageOps>());
    media::Composition composition;
    composition.duration = 5;
    composition.screen.id = media::Composition::kScreenTrackId;
    composition.screen.segments = {{0, 5, 0, 5}};
    auto video = makeComposition(renderer, composition);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->renderSize, (PixelSize{640, 360}));
    EXPECT_EQ(video->instruction.requiredSourceTrackIDs, (std::vector<int>{1}));
    const Image screen = screenForCanvas(160, 90);

    const Image reference = renderer->render(screen, 2.0);
    std::vector<Image> frames(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < frames.size(); ++i)
        threads.emplace_back([&, i] {
            CompositionRequest request;
            request.compositionTime = 2.0;
            request.screen = &screen;
            frames[i] = *renderFrame(*video, request);
        });
    for (auto& t : threads)
        t.join();
    for (const Image& f : frames)
        for (int y = 0; y < 360; ++y)
            ASSERT_EQ(std::memcmp(f.row(y), reference.row(y), 640 * 4), 0);

    // Without a screen picture the request fails as the compositor's contract says.
    auto missing = renderFrame(*video, CompositionRequest{});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Missing video frame");
    EXPECT_FALSE(makeComposition(renderer, media::Composition{}));
}

} // namespace
} // namespace qc::render
