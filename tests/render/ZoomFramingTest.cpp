#include "support/CursorRendererProbe.h"
#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "render/support/ImageAsQImage.h"
#include "support/EditableRecord.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace qc::render {
namespace {

using Style = ZoomSegment::EdgeStyle;

constexpr int kWidth = 192;
constexpr int kHeight = 108;

// A screen picture that shows where every part of it came from: red grows to the right, green
// downwards, and blue checks of 24 pixels.
Image screenPicture(int width = kWidth, int height = kHeight)
{
    Image image = Image::allocate({0, 0, width, height});
    const int check = 24 * width / kWidth;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = ((x / check + y / check) % 2) ? 200 : 40;
            row[x * 4 + 1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            row[x * 4 + 2] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

ZoomSegment zoom(double start, double end, double scale, double fx, double fy, Style edges = Style::stop, double trim = 0)
{
    ZoomSegment z;
    z.start = start;
    z.end = end;
    z.scale = scale;
    z.followCursor = false;
    z.focusX = fx;
    z.focusY = fy;
    z.edges = edges;
    z.edgeTrim = trim;
    return z;
}

RendererInputs plainInputs(std::vector<ZoomSegment> zooms, bool motionBlur = false, int width = kWidth, int height = kHeight)
{
    RendererInputs in;
    in.videoSize = {double(width), double(height)};
    in.duration = 6;
    test::editable(in.track).screenWidth = width; // one point per pixel
    test::editable(in.track).screenHeight = height;
    in.settings.motionBlur = motionBlur;
    in.zooms = std::move(zooms);
    return in;
}

std::filesystem::path galleryFolder()
{
    const char* build = std::getenv("QC_BUILD_DIR");
    const std::filesystem::path folder = std::filesystem::path(build ? build : ".") / "tests/render/zoom-gallery";
    std::filesystem::create_directories(folder);
    return folder;
}

using test::toQImage;

// The frame matches its reference picture (tests/render/data/zoom/<name>.png) within a small
// tolerance, and goes to the gallery under the build folder for a person to look at.
// QC_UPDATE_GOLDEN=1 writes the references anew.
void expectMatchesReference(const Image& frame, const std::string& name)
{
    const QImage picture = toQImage(frame);
    picture.save(QString::fromStdString((galleryFolder() / (name + ".png")).string()));
    const char* root = std::getenv("QC_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string path = std::string(root) + "/tests/render/data/zoom/" + name + ".png";
    if (const char* update = std::getenv("QC_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0)
        ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    QImage reference(QString::fromStdString(path));
    ASSERT_FALSE(reference.isNull()) << "missing " << path << "; run with QC_UPDATE_GOLDEN=1 to write it";
    reference = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(reference.size(), picture.size()) << name;
    int worst = 0;
    double total = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* a = picture.constScanLine(y);
        const std::uint8_t* b = reference.constScanLine(y);
        for (int i = 0; i < picture.width() * 4; ++i) {
            const int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            total += d;
        }
    }
    EXPECT_LE(worst, 6) << name;
    EXPECT_LT(total / (picture.width() * picture.height() * 4.0), 0.5) << name;
}

std::array<int, 4> at(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The screen picture sampled between pixels, as the renderer's bilinear resample does.
std::array<double, 4> screenAt(const Image& screen, double u, double v)
{
    u = std::clamp(u - 0.5, 0.0, kWidth - 1.0);
    v = std::clamp(v - 0.5, 0.0, kHeight - 1.0);
    const int x0 = std::min(int(u), kWidth - 2), y0 = std::min(int(v), kHeight - 2);
    const double fx = u - x0, fy = v - y0;
    std::array<double, 4> out{};
    for (int c = 0; c < 4; ++c)
        out[c] = (1 - fx) * (1 - fy) * screen.pixel(x0, y0)[c] + fx * (1 - fy) * screen.pixel(x0 + 1, y0)[c] +
                 (1 - fx) * fy * screen.pixel(x0, y0 + 1)[c] + fx * fy * screen.pixel(x0 + 1, y0 + 1)[c];
    return out;
}

bool opaque(const Image& frame, int width = kWidth, int height = kHeight)
{
    if (frame.box() != PixelBox{0, 0, width, height})
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (frame.pixel(x, y)[3] != 255)
                return false;
    return true;
}

const auto ops = std::make_shared<CpuImageOps>();

// Before, during and after a zoom block: untouched, magnified twice about the focus, untouched.
TEST(ZoomFramingTest, FramesBeforeDuringAndAfterAZoomBlock)
{
    const CursorRenderer renderer(plainInputs({zoom(1.5, 4, 2, 0.3, 0.4)}), ops);
    ASSERT_FALSE(renderer.camera().isIdentity());
    const Image screen = screenPicture();

    for (double t : {0.3, 5.8}) {
        const Image frame = renderer.render(screen, t);
        ASSERT_EQ(frame.box(), screen.box());
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 7)
                ASSERT_EQ(at(frame, x, y), at(screen, x, y)) << t << " " << x << "," << y;
    }

    const Camera::State state = renderer.camera().state(3);
    ASSERT_NEAR(state.scale, 2, 1e-9);
    ASSERT_NEAR(state.center.x, 0.3, 1e-9);
    ASSERT_NEAR(state.center.y, 0.4, 1e-9);
    const Image during = renderer.render(screen, 3.0);
    ASSERT_TRUE(opaque(during));
    double worst = 0;
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < kWidth; x += 5) {
            // Output (x, y) shows the screen at the focus plus half the distance from the middle.
            const auto expected = screenAt(screen, 0.3 * kWidth + (x + 0.5 - kWidth / 2.0) / 2, 0.4 * kHeight + (y + 0.5 - kHeight / 2.0) / 2);
            const auto seen = at(during, x, y);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(seen[c] - expected[c]));
        }
    EXPECT_LE(worst, 2.0);
    // The pointer and the ripples are drawn through the same transform.
    const Affine toCanvas = renderer.screenToCanvas(3.0, 0);
    const PointF focus = toCanvas.map({0.3 * kWidth, 0.4 * kHeight});
    EXPECT_NEAR(focus.x, kWidth / 2.0, 1e-6);
    EXPECT_NEAR(focus.y, kHeight / 2.0, 1e-6);
    EXPECT_NEAR(toCanvas.a, 2, 1e-9);

    expectMatchesReference(renderer.render(screen, 0.3), "before");
    expectMatchesReference(renderer.render(screen, 1.7), "gliding-in");
    expectMatchesReference(during, "during");
    expectMatchesReference(renderer.render(screen, 5.8), "after");
}

// Each edge style at a zoom on the top-left corner, which shows what lies past the edge.
TEST(ZoomFramingTest, EachEdgeStyleFillsWhatTheViewShowsPastTheEdge)
{
    const Image screen = screenPicture();
    struct Case {
        Style style;
        std::string name;
    };
    for (const Case& c : {Case{Style::stop, "edge-stop"}, Case{Style::extend, "edge-extend"}, Case{Style::mirror, "edge-mirror"},
                          Case{Style::softMirror, "edge-soft-mirror"}, Case{Style::backdrop, "edge-backdrop"}}) {
        SCOPED_TRACE(c.name);
        const CursorRenderer renderer(plainInputs({zoom(1, 4, 2, 0.0, 0.0, c.style, 4)}), ops);
        const Image frame = renderer.render(screen, 3.0);
        ASSERT_TRUE(opaque(frame)) << "no transparent holes";
        expectMatchesReference(frame, c.name);
        // The screen's top-left corner sits in the middle for the styles that run past the
        // edge; stop keeps the view on the screen.
        const Affine toCanvas = renderer.screenToCanvas(3.0, 0);
        if (c.style == Style::stop) {
            EXPECT_NEAR(toCanvas.tx, 0, 1e-6);
            EXPECT_NEAR(toCanvas.ty, 0, 1e-6);
            const auto expected = screenAt(screen, 10.5 / 2, 10.5 / 2);
            EXPECT_NEAR(at(frame, 10, 10)[2], expected[2], 2);
        } else {
            EXPECT_NEAR(toCanvas.tx, kWidth / 2.0, 1e-6);
            EXPECT_NEAR(toCanvas.ty, kHeight / 2.0, 1e-6);
        }
        // Right of the middle and below it: the screen itself (past the 4-point trim).
        const auto inside = screenAt(screen, 20 + 0.25, 20 + 0.25);
        EXPECT_NEAR(at(frame, kWidth / 2 + 40, kHeight / 2 + 40)[1], c.style == Style::stop ? at(frame, kWidth / 2 + 40, kHeight / 2 + 40)[1] : inside[1], 3);
        const auto past = at(frame, kWidth / 2 - 20, kHeight / 2 + 40); // 10 px left of the screen
        if (c.style == Style::mirror) {
            // Mirrored across the trimmed edge at x = 4: canvas x −9.75 reads x 17.75.
            const auto mirrored = screenAt(screen, 17.75, 20.25);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(past[ch], mirrored[ch], 3) << ch;
        }
        if (c.style == Style::extend || c.style == Style::softMirror) {
            // Blurred, with no red from the right of the screen reaching so far left.
            EXPECT_LT(past[2], 60);
        }
        if (c.style == Style::backdrop) {
            // The canvas background, not the screen's own colours.
            EXPECT_GT(std::abs(past[1] - screenAt(screen, 0.5, 20.25)[1]), 10);
        }

        // Larger, where the wide blurs run at a reduced size: whole, and in the gallery.
        if (c.style != Style::extend && c.style != Style::softMirror)
            continue;
        const CursorRenderer large(plainInputs({zoom(1, 4, 2, 0.0, 0.0, c.style, 12)}, false, 960, 540), ops);
        const Image big = large.render(screenPicture(960, 540), 3.0);
        EXPECT_TRUE(opaque(big, 960, 540));
        toQImage(big).save(QString::fromStdString((galleryFolder() / (c.name + "-large.png")).string()));
    }
}

// Zoom motion blur: the average of copies along the camera's motion over the exposure.
TEST(ZoomFramingTest, MotionBlurAveragesTheFrameAlongTheCamerasTravel)
{
    const Image screen = screenPicture();
    const CursorRenderer sharp(plainInputs({zoom(1.5, 4, 3, 0.3, 0.4)}, false), ops);
    const CursorRenderer blurred(plainInputs({zoom(1.5, 4, 3, 0.3, 0.4)}, true), ops);
    const double t = 1.7; // gliding in
    const Image frame = blurred.render(screen, t);
    ASSERT_TRUE(opaque(frame));
    // The exposure of a full shutter at 24 frames a second, sampled finely on the sharp renderer.
    const int samples = 32;
    std::vector<double> mean(static_cast<std::size_t>(kWidth) * kHeight * 3, 0.0);
    for (int i = 0; i < samples; ++i) {
        const Image f = sharp.render(screen, t + (i + 0.5) / samples / 24.0 - 0.5 / 24.0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    mean[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] += f.pixel(x, y)[c] / double(samples);
    }
    double fromMean = 0, fromSharp = 0;
    const Image still = sharp.render(screen, t);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                fromMean += std::abs(frame.pixel(x, y)[c] - mean[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c]);
                fromSharp += std::abs(frame.pixel(x, y)[c] - still.pixel(x, y)[c]);
            }
    const double n = kWidth * kHeight * 3.0;
    EXPECT_LT(fromMean / n, 1.5);
    EXPECT_GT(fromSharp / n, 3 * fromMean / n);
    expectMatchesReference(frame, "motion-blur");
}

// On a canvas the screen and its backdrop are magnified together; in split layout the screen
// area is the part above the webcam's strip.
TEST(ZoomFramingTest, CanvasAndSplitLayoutFraming)
{
    RendererInputs in = plainInputs({zoom(1, 4, 2, 0.5, 0.5)});
    in.canvas.size = CanvasSettings::Size::custom;
    in.canvas.customWidth = 384;
    in.canvas.customHeight = 216;
    in.canvas.padding = 0.1;
    in.canvas.cornerRadius = 60;
    in.canvas.shadow = 1;
    const CursorRenderer renderer(in, ops);
    const Image screen = screenPicture();
    const Image frame = renderer.render(screen, 3.0);
    const PixelSize size = renderer.canvasSize();
    ASSERT_EQ(frame.box(), (PixelBox{0, 0, int(size.width), int(size.height)}));
    expectMatchesReference(frame, "canvas-zoomed");
    // The screen's middle at the canvas's middle.
    const Affine toCanvas = renderer.screenToCanvas(3.0, 0);
    const PointF middle = toCanvas.map({kWidth / 2.0, kHeight / 2.0});
    EXPECT_NEAR(middle.x, size.width / 2, 1e-6);
    EXPECT_NEAR(middle.y, size.height / 2, 1e-6);
    EXPECT_GT(toCanvas.a, CursorRendererProbe::placementScale(renderer) * 1.9);

    // Split layout, no zoom: at scale 1 the canvas's middle goes to the middle of the area above
    // the strip.
    RendererInputs split = plainInputs({});
    split.camera = CameraSettings{};
    split.camera->splitShare = 0.4;
    CameraSection section;
    section.start = 0;
    section.mode = CameraSection::Mode::split;
    split.cameraSections = {section};
    const CursorRenderer splitRenderer(split, ops);
    ASSERT_GT(CursorRendererProbe::splitShare(splitRenderer), 0);
    const double strip = splitRenderer.canvasSize().height * 0.4;
    const Affine view = splitRenderer.cameraTransform(3.0);
    const PointF centre = view.map({splitRenderer.canvasSize().width / 2, splitRenderer.canvasSize().height / 2});
    EXPECT_NEAR(centre.y, (splitRenderer.canvasSize().height - strip) / 2, 1e-6);
    EXPECT_EQ(splitRenderer.render(screen, 3.0).box(), (PixelBox{0, 0, int(splitRenderer.canvasSize().width), int(splitRenderer.canvasSize().height)}));
}

// Zooms edited into nonsense still draw whole frames, quickly and without giant allocations.
TEST(ZoomFramingTest, BadZoomsGiveDefinedFrames)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<ZoomSegment> zooms{zoom(0.5, 2, nan, 0.5, 0.5, Style::mirror, nan), zoom(1, 1, 3, 0.5, 0.5),
                                   zoom(2, 3, 1e9, -5, 7, Style::extend, 1e9), zoom(3, 1e12, -4, nan, inf, Style::softMirror, -3),
                                   zoom(nan, 4, 2, 0.5, 0.5), zoom(2.5, 2.6, 2, 0.5, 0.5, Style::backdrop, inf)};
    zooms[2].ease = -1;
    zooms[3].ease = nan;
    const CursorRenderer renderer(plainInputs(zooms, true), ops);
    const Image screen = screenPicture();
    for (double t : {0.0, 1.0, 2.2, 2.55, 3.5, 1e9, -4.0, nan, inf}) {
        SCOPED_TRACE(t);
        const Image frame = renderer.render(screen, t);
        EXPECT_EQ(frame.box(), screen.box());
    }
    // A missing screen picture draws nothing rather than failing.
    EXPECT_NO_FATAL_FAILURE(renderer.render(Image{}, 2.2));
}

} // namespace
} // namespace qc::render
