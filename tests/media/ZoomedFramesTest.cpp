#include "fixtures/FixturePackage.h"
#include "image/CpuImageOps.h"
#include "media/export/BoxBlender.h"
#include "media/export/Exporter.h"
#include "media/export/FramePipeline.h"
#include "media/export/ZoomedFrames.h"
#include "media/playback/PlaybackBuilder.h"
#include "media/support/PipelineFrames.h"
#include "media/support/DrawnSamples.h"
#include "platform/movie/MovieProbe.h"
#include "platform/movie/MovieReader.h"
#include "support/TempDir.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qc::media {
namespace {
namespace planestest {

using movie::FramePtr;
using render::Affine;
using render::Image;
using render::PixelBox;

// A screen-like frame: smooth colour ramps in both directions (where a chroma sample read from
// the wrong place shows), with a sharp-edged block of another colour and a thin line; every
// colour one BGRA holds, so that the whole-frame path does not clip it.
FramePtr rampFrame(AVPixelFormat format, int width, int height)
{
    FramePtr f = test::blankFrame(format, width, height);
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
                {"between zooms", {Affine(), {}}},
                {"between zooms, smeared", {Affine(), smearOf(1.1, 3, 2, width * 0.5, height * 0.5, 3)}},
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


// A recording with a zoom that follows the pointer, its motion blur on and clicks with ripples.
struct ZoomedRecording {
    test::TempDir folder;
    EditSnapshot snapshot;
    std::string failure;

    ZoomedRecording()
    {
        fixtures::FixtureSpec spec;
        spec.name = "Zoomed";
        spec.duration = 2;
        spec.width = 320;
        spec.height = 180;
        spec.clicks = {{0.7, 0.5, 0.5, 0}, {1.2, 0.3, 0.6, 0}};
        auto made = fixtures::makeFixturePackage(folder.path(), spec);
        if (!made) {
            failure = made.error();
            return;
        }
        snapshot.project = *made;
        auto track = CursorTrack::read(made->url(RecordingProject::DataFile::cursor));
        if (!track) {
            failure = "the pointer record could not be read";
            return;
        }
        snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
        snapshot.edits.canvas.frameRate = 30;
        snapshot.edits.settings.clickRipple = true;
        snapshot.edits.settings.motionBlur = true;
        ZoomSegment zoom;
        zoom.start = 0.2;
        zoom.end = 1.8;
        zoom.scale = 2.5;
        zoom.edges = ZoomSegment::EdgeStyle::stop;
        snapshot.edits.zooms = {zoom};
    }
};

// The frames an export hands its encoder while the zoom glides in, holds and glides out: each
// the zoomed screen drawn on the planes with the pointer laid in, within three levels of the
// whole frame drawn through BGRA away from sharp edges; the frames before and after the zoom as
// decoded.
TEST(ZoomedFramesTest, ZoomedExportFramesAreDrawnOnThePlanes)
{
    av_log_set_level(AV_LOG_QUIET);
    ZoomedRecording recording;
    ASSERT_EQ(recording.failure, "");
    const double step = 1.0 / 30;
    const long long count = 60;
    const test::SnapshotFrames exported = test::snapshotFrames(recording.snapshot, count);
    ASSERT_EQ(exported.failure, "");
    ASSERT_EQ(exported.piped.run.kind, FrameRun::Kind::finished) << exported.piped.run.message;
    ASSERT_EQ(exported.piped.frames.size(), 60u);

    auto reader = movie::MovieReader::open(recording.snapshot.project.screenURL());
    ASSERT_TRUE(reader);
    int zoomed = 0, smeared = 0, pointed = 0;
    for (long long i = 0; i < count; i += 3) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const double t = i * step;
        const auto s = Composition::sourceTime(exported.playback->composition.screen.segments, t);
        ASSERT_TRUE(s);
        auto picture = (*reader)->pictureAt(*s);
        ASSERT_TRUE(picture);
        const AVFrame* source = picture->frame.get();
        const auto plan = exported.renderer->zoomedScreenAt(t);
        zoomed += plan.has_value();
        smeared += plan && !plan->smear.empty();
        pointed += plan && !exported.renderer->pointerLayersAt(t).pointer.empty();
        const FramePtr whole = test::drawnWhole(source, [&](const Image& screen) {
            return render::CpuImageOps().cropped(exported.renderer->render(screen, t), {0, 0, source->width, source->height});
        });
        const AVFrame* got = exported.piped.frames.at(i).get();
        EXPECT_EQ(got->colorspace, AVCOL_SPC_BT709);
        const Differences d = compared(got, whole.get(), 3);
        EXPECT_EQ(d.faults, "");
    }
    EXPECT_GE(zoomed, 12);
    EXPECT_GE(smeared, 4);
    EXPECT_GE(pointed, 12);
}

// A whole export of the zoom with its motion blur is a movie that reads back: every picture,
// the size asked for, and the zoom's magnification in its pictures.
TEST(ZoomedFramesTest, AZoomBlurExportReadsBack)
{
    av_log_set_level(AV_LOG_QUIET);
    ZoomedRecording recording;
    ASSERT_EQ(recording.failure, "");
    const PlaybackBuilder builder(recording.snapshot);
    test::TempDir out;
    const auto target = out / "Zoomed.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(builder, {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();
    const test::ProbedMovie movie = test::probeMovie(target);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 180);
    EXPECT_EQ(movie.pictures.size(), 60u);
    // The numbered bar along the top is magnified out of sight while the zoom holds (the
    // pointer circles the middle): the top row shows the second's colour, as the bottom row
    // does, where before the zoom it shows the bar.
    const auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) < 16 && std::abs(a[1] - b[1]) < 16 && std::abs(a[2] - b[2]) < 16;
    };
    EXPECT_FALSE(near(movie.pixel(0, 40, 0), movie.pixel(0, 40, 170)));
    EXPECT_TRUE(near(movie.pixel(30, 40, 0), movie.pixel(30, 40, 170)));
}

} // namespace planestest
} // namespace
} // namespace qc::media
