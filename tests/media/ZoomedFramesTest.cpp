#include "image/CpuImageOps.h"
#include "media/export/BoxBlender.h"
#include "media/export/ZoomedFrames.h"
#include "media/support/DrawnSamples.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace qc::media {
namespace {

using movie::FramePtr;
using render::Affine;
using render::Image;
using render::PixelBox;

// A screen-like frame: smooth colour ramps in both directions (where a chroma sample read from
// the wrong place shows), with a sharp-edged block of another colour and a thin line; every
// colour one BGRA holds, so that the whole-frame path does not clip it.
FramePtr rampFrame(AVPixelFormat format, int width, int height)
{
    FramePtr f(av_frame_alloc());
    f->format = format;
    f->width = width;
    f->height = height;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_range = AVCOL_RANGE_MPEG;
    EXPECT_GE(av_frame_get_buffer(f.get(), 0), 0);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? d->log2_chroma_w : 0, sy = p ? d->log2_chroma_h : 0;
        const int w = AV_CEIL_RSHIFT(width, sx), h = AV_CEIL_RSHIFT(height, sy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Where this sample lies on the picture, 0...1.
                const double u = ((x + 0.5) * (1 << sx)) / width, v = ((y + 0.5) * (1 << sy)) / height;
                double value = p == 0 ? 50 + 120 * u + 30 * v : p == 1 ? 118 + 20 * v : 138 - 20 * u;
                const bool block = u > 0.55 && u < 0.8 && v > 0.2 && v < 0.45;
                if (block)
                    value = p == 0 ? 150 : p == 1 ? 110 : 140;
                if (p == 0 && std::abs(u - 0.3) * width < 1)
                    value = 45;
                f->data[p][y * f->linesize[p] + x] = static_cast<std::uint8_t>(std::lround(value));
            }
    }
    return f;
}

// The zoomed screen drawn the whole way, as the renderer draws it: one resample of the screen
// with its edge pixels repeated outwards, then each smear step, in BGRA.
FramePtr zoomedWhole(const AVFrame* source, const render::CursorRenderer::ZoomedScreen& zoomed)
{
    const render::CpuImageOps ops;
    const PixelBox canvas{0, 0, source->width, source->height};
    return test::drawnWhole(source, [&](const Image& screen) {
        const PixelBox around{-4 * canvas.width, -4 * canvas.height, 9 * canvas.width, 9 * canvas.height};
        Image picture = ops.transformed(ops.clamped(screen, around), zoomed.view, canvas);
        for (std::size_t i = 0; i < zoomed.smear.size(); ++i)
            picture = ops.averagedWithMoved(picture, zoomed.smear[i], canvas, static_cast<int>(i));
        return picture;
    });
}

// Within `reach` samples of (x, y) on plane `p`, the whole-frame picture changes by more than a
// few levels: a sharp edge, where the two conversions of the whole-frame path blur the colour.
bool nearEdge(const AVFrame* f, int p, int w, int h, int x, int y, int reach)
{
    int lo = 255, hi = 0;
    for (int j = std::max(0, y - reach); j <= std::min(h - 1, y + reach); ++j)
        for (int i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i) {
            const int v = f->data[p][j * f->linesize[p] + i];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return hi - lo > 12;
}

struct Differences {
    int worst = 0;        // the largest difference away from sharp edges
    double mean = 0;      // the mean signed difference away from them (a drift in brightness or colour)
    std::string faults;   // the first few samples over the bound, described
};

Differences compared(const AVFrame* got, const AVFrame* want, int bound)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(got->format));
    Differences out;
    std::ostringstream said;
    long long sum = 0, count = 0;
    int faults = 0;
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? d->log2_chroma_w : 0, sy = p ? d->log2_chroma_h : 0;
        const int w = AV_CEIL_RSHIFT(got->width, sx), h = AV_CEIL_RSHIFT(got->height, sy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (nearEdge(want, p, w, h, x, y, 3))
                    continue;
                const int a = got->data[p][y * got->linesize[p] + x], b = want->data[p][y * want->linesize[p] + x];
                out.worst = std::max(out.worst, std::abs(a - b));
                sum += a - b;
                ++count;
                if (std::abs(a - b) > bound && ++faults <= 5)
                    said << "plane " << p << " at (" << x << ", " << y << "): " << a << " against " << b << " drawn whole\n";
            }
    }
    if (faults > 5)
        said << faults << " faults in all\n";
    out.mean = count ? double(sum) / count : 0;
    out.faults = said.str();
    return out;
}

struct Case {
    const char* name;
    render::CursorRenderer::ZoomedScreen zoomed;
};

// A zoom by `s` about (cx, cy) on the screen, as the camera frames it.
Affine zoomAbout(double s, double cx, double cy, int width, int height)
{
    return Affine::translate(-cx, -cy).then(Affine::scale(s, s)).then(Affine::translate(width / 2.0, height / 2.0));
}

// A zoom's smear: each step moves twice as far as the one before, part scale and part shift.
std::vector<Affine> smearOf(double scale, double dx, double dy, double cx, double cy, int steps)
{
    std::vector<Affine> out;
    for (int i = 0; i < steps; ++i) {
        const double k = std::ldexp(1.0, i) / (std::ldexp(1.0, steps) - 1);
        const double a = std::pow(scale, k);
        out.push_back({a, 0, 0, a, cx * (1 - a) + k * dx, cy * (1 - a) + k * dy});
    }
    return out;
}

// The zoomed screen drawn on the planes equals the same drawn the whole way through BGRA within
// two levels away from sharp edges, with no drift in brightness or colour, for each layout and
// for sides whose chroma planes are odd; and at the frame's edges, where the taps are clamped.
TEST(ZoomedFramesTest, PlanesDrawLikeTheWholeFrame)
{
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P}) {
        for (const auto& [width, height] : {std::pair{320, 180}, std::pair{198, 110}}) {
            const std::vector<Case> cases{
                {"2x in the middle", {zoomAbout(2, width * 0.5, height * 0.5, width, height), {}}},
                {"2x at the top-left corner", {zoomAbout(2, width * 0.25, height * 0.25, width, height), {}}},
                {"2x at the bottom-right corner", {zoomAbout(2, width * 0.75, height * 0.75, width, height), {}}},
                {"1.37x off the pixel grid", {zoomAbout(1.37, width * 0.41 + 0.3, height * 0.53 + 0.7, width, height), {}}},
                {"zoomed out, edges repeated", {zoomAbout(0.8, width * 0.5, height * 0.5, width, height), {}}},
                {"2x smeared sideways", {zoomAbout(2, width * 0.5, height * 0.5, width, height), smearOf(1, 37.5, -9.25, 0, 0, 6)}},
                {"2.5x smeared zooming in at an edge",
                 {zoomAbout(2.5, width * 0.2, height * 0.2, width, height), smearOf(1.3, 5, 3, width * 0.3, height * 0.6, 5)}},
            };
            const FramePtr source = rampFrame(format, width, height);
            ASSERT_TRUE(BoxBlender::fits(source.get()));
            ZoomedFrames planes;
            // What the whole-frame path's two conversions alone change: the planes keep the
            // decoded samples, so the same difference is no fault of theirs.
            const FramePtr roundTrip = zoomedWhole(source.get(), {});
            const Differences lost = compared(source.get(), roundTrip.get(), 2);
            ASSERT_EQ(lost.faults, "");
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(width) + "x" +
                             std::to_string(height) + ", " + c.name);
                const FramePtr got = planes.drawn(source.get(), c.zoomed);
                ASSERT_TRUE(got);
                EXPECT_EQ(got->width, width);
                EXPECT_EQ(got->colorspace, AVCOL_SPC_BT709);
                const FramePtr want = zoomedWhole(source.get(), c.zoomed);
                const Differences d = compared(got.get(), want.get(), 3);
                EXPECT_EQ(d.faults, "");
                EXPECT_LT(std::abs(d.mean - lost.mean), 0.25) << "worst " << d.worst << ", mean " << d.mean << " against " << lost.mean;
            }
        }
    }
}

} // namespace
} // namespace qc::media
