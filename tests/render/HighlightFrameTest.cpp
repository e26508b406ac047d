#include "image/CpuImageOps.h"
#include "render/highlights/TextHighlighter.h"
#include "render/support/ReferencePicture.h"
#include "render/support/FrameTools.h"

#include <gtest/gtest.h>

#include <memory>

namespace qc::render {
namespace {

using qc::test::cpuOps;

constexpr int kPageWidth = 200;
constexpr int kPageHeight = 100;

ImageText oneLine()
{
    ImageText t;
    t.lines = {{0.1, 0.3, 0.8, 0.2}};
    t.words = {{"one", 0, 0.10, 0.20}, {"two", 0, 0.35, 0.20}, {"three", 0, 0.60, 0.30}};
    return t;
}

// White paper with a dark bar through the middle of each word, like printed text.
Image page(const ImageText& text)
{
    Image picture = cpuOps()->solid({0, 0, kPageWidth, kPageHeight}, {1, 1, 1, 1});
    for (const auto& w : text.words) {
        const auto& l = text.lines[std::size_t(w.line)];
        const RectF bar{w.x * kPageWidth, (l.y + l.h * 0.2) * kPageHeight, w.w * kPageWidth - 4, l.h * 0.6 * kPageHeight};
        picture = cpuOps()->over(cpuOps()->solid(PixelBox::covering(bar), {0.1f, 0.1f, 0.1f, 1}), picture);
    }
    return picture;
}

struct Rgb8 {
    int r, g, b;
};

Rgb8 rgbAt(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p[2], p[1], p[0]};
}

void expectColour(const Image& image, int x, int y, Rgb8 expected, const char* what)
{
    const Rgb8 got = rgbAt(image, x, y);
    EXPECT_NEAR(got.r, expected.r, 2) << what;
    EXPECT_NEAR(got.g, expected.g, 2) << what;
    EXPECT_NEAR(got.b, expected.b, 2) << what;
}

TextHighlighter highlighter(RGBAColor color = {0.7, 0.84, 1.0, 1.0})
{
    return {oneLine(), {{0, 2, 1.0, 3.0}}, color};
}

// The pointer glides from the first word's left edge to the last word's right edge between
// the press and the release.
PointF pointer(double t)
{
    const double s = std::clamp((t - 1.0) / 2.0, 0.0, 1.0);
    return {0.10 + 0.80 * s, 0.40};
}

TEST(HighlightFrameTest, TheTintGrowsUnderThePointer)
{
    const Image frame = page(oneLine());
    const TextHighlighter h = highlighter();
    const Rgb8 tint{179, 214, 255};
    const Rgb8 white{255, 255, 255};
    // Dark ink multiplied by the tint stays dark.
    const Rgb8 inkUnderTint{18, 22, 26};

    // Before the press the frame itself comes back, untouched.
    const Image before = h.apply(*cpuOps(), frame, 0.5, pointer);
    EXPECT_EQ(before.pixel(0, 0), frame.pixel(0, 0));

    // Halfway through the drag the pointer is at x 0.5: the tint reaches the stop nearest it,
    // the end of "two" is 0.55 but its stops fall every 0.0667 from 0.35.
    const Image half = h.apply(*cpuOps(), frame, 2.0, pointer);
    test::expectMatchesReference(half, "highlights", "half-drawn");
    expectColour(half, 30, 29, tint, "paper under the tint takes its colour");
    expectColour(half, 30, 40, inkUnderTint, "ink stays dark");
    expectColour(half, 93, 31, tint, "up to the stop nearest the pointer");
    expectColour(half, 99, 31, white, "past the stop nearest the pointer");
    expectColour(half, 150, 29, white, "the words still to come");
    expectColour(half, 30, 20, white, "above the selection");

    // From the release on, every word of the pass stays tinted.
    for (double t : {3.0, 60.0}) {
        const Image done = h.apply(*cpuOps(), frame, t, pointer);
        expectColour(done, 150, 29, tint, "the whole pass once released");
        expectColour(done, 175, 29, tint, "the last word");
    }
}

TEST(HighlightFrameTest, TheColourStrengthScalesTheTint)
{
    const Image frame = page(oneLine());
    expectColour(highlighter({0.7, 0.84, 1.0, 0}).apply(*cpuOps(), frame, 3.5, pointer), 30, 29, {255, 255, 255},
                 "a strength of 0 leaves the frame");
    expectColour(highlighter({0.7, 0.84, 1.0, 0.5}).apply(*cpuOps(), frame, 3.5, pointer), 30, 29, {217, 234, 255},
                 "half strength, half way to the tint");
    // Out-of-range words or passes that never begin draw nothing.
    TextHighlighter outside{oneLine(), {{1, 9, 1.0, 3.0}}, {0.7, 0.84, 1.0, 1.0}};
    expectColour(outside.apply(*cpuOps(), frame, 3.5, pointer), 150, 29, {255, 255, 255}, "a pass past the words");
}

} // namespace
} // namespace qc::render
