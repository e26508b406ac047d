#include "fixtures/FixturePackage.h"
#include "image/CpuImageOps.h"
#include "media/export/CanvasFrames.h"
#include "media/export/Exporter.h"
#include "media/export/FramePipeline.h"
#include "media/frames/PictureScalers.h"
#include "media/playback/PlaybackBuilder.h"
#include "media/support/DrawnSamples.h"
#include "media/support/PipelineFrames.h"
#include "platform/movie/MovieProbe.h"
#include "platform/movie/MovieReader.h"
#include "render/renderer/CursorRenderer.h"
#include "support/TempDir.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qc::media {
namespace {

using movie::FramePtr;
using render::CursorRenderer;
using render::Image;

// A decoded screen picture whose colours change smoothly but everywhere (waves of a few dozen
// pixels in each plane), within the colours RGB can hold, BT.709 studio range.
FramePtr smoothScreenFrame(int width, int height, AVPixelFormat format)
{
    FramePtr f = test::blankFrame(format, width, height);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? d->log2_chroma_w : 0, sy = p ? d->log2_chroma_h : 0;
        for (int y = 0; y < AV_CEIL_RSHIFT(height, sy); ++y)
            for (int x = 0; x < AV_CEIL_RSHIFT(width, sx); ++x) {
                const double u = (x << sx) + 0.5, v = (y << sy) + 0.5;
                const double wave = p == 0   ? 125 + 60 * std::sin(u / 23.0 + p) * std::cos(v / 31.0)
                                    : p == 1 ? 128 + 18 * std::sin(u / 37.0 - v / 29.0)
                                             : 128 + 18 * std::cos(u / 41.0 + v / 19.0);
                f->data[p][y * f->linesize[p] + x] = static_cast<std::uint8_t>(std::lround(wave));
            }
    }
    return f;
}

// A decoded screen picture whose every sample differs sharply from its neighbours, so a chroma
// sample read one place off or a filter short of its neighbours shows at once.
FramePtr noisyScreenFrame(int width, int height, AVPixelFormat format)
{
    FramePtr f = smoothScreenFrame(width, height, format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    unsigned seed = 4242;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < AV_CEIL_RSHIFT(height, p ? d->log2_chroma_h : 0); ++y)
            for (int x = 0; x < AV_CEIL_RSHIFT(width, p ? d->log2_chroma_w : 0); ++x) {
                seed = seed * 1103515245u + 12345u;
                f->data[p][y * f->linesize[p] + x] = static_cast<std::uint8_t>(p ? 40 + (seed >> 16) % 176 : 16 + (seed >> 16) % 220);
            }
    return f;
}

// The screen's inside: clear of the anti-aliased outline by 6 pixels and of the rounded corners
// by their radius more (a cross of two boxes), where the chroma filter does not reach what lies
// beside the screen.
std::vector<render::PixelBox> screenInside(const render::CursorRenderer::StillCanvas& still)
{
    const render::RectF& r = still.screenRect;
    const double edge = 6, corner = still.cornerRadius + 6;
    return {render::PixelBox::covering({r.x + edge, r.y + corner, r.width - 2 * edge, r.height - 2 * corner}),
            render::PixelBox::covering({r.x + corner, r.y + edge, r.width - 2 * corner, r.height - 2 * edge})};
}

// How far a drawn frame is from the one drawn the whole way, over every sample outside `skipped`
// (canvas pixels).
struct Apart {
    int beyond = 0; // samples more than the bound apart
    int largest = 0;
    double mean = 0;
    std::string first; // the first few of those, described
};

Apart apart(const AVFrame* got, const AVFrame* want, int bound, const std::vector<render::PixelBox>& skipped = {})
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(got->format));
    std::ostringstream said;
    Apart a;
    long samples = 0;
    double total = 0;
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? d->log2_chroma_w : 0, sy = p ? d->log2_chroma_h : 0;
        for (int y = 0; y < got->height >> sy; ++y)
            for (int x = 0; x < got->width >> sx; ++x) {
                if (std::any_of(skipped.begin(), skipped.end(), [&](const render::PixelBox& b) {
                        return !b.intersected({x << sx, y << sy, 1 << sx, 1 << sy}).empty();
                    }))
                    continue;
                const int g = got->data[p][y * got->linesize[p] + x], w = want->data[p][y * want->linesize[p] + x];
                a.largest = std::max(a.largest, std::abs(g - w));
                total += std::abs(g - w);
                ++samples;
                if (std::abs(g - w) > bound && ++a.beyond <= 5)
                    said << "plane " << p << " at (" << x << ", " << y << "): " << g << " against " << w << "\n";
            }
    }
    a.mean = samples ? total / samples : 0;
    a.first = said.str();
    return a;
}

// The frame as an export draws it the whole way: the picture to BGRA, the renderer's frame,
// the canvas back to the picture's layout.
FramePtr canvasDrawnWhole(const AVFrame* source, const CursorRenderer& renderer, double t)
{
    const auto format = static_cast<AVPixelFormat>(source->format);
    const int w = source->width, h = source->height;
    const int cw = static_cast<int>(renderer.canvasSize().width), ch = static_cast<int>(renderer.canvasSize().height);
    movie::ScalerPtr in(toBgraScaler(nullptr, w, h, format, false, false));
    movie::ScalerPtr out(fromBgraScaler(nullptr, cw, ch, cw, ch, format));
    Image screen = Image::allocate({0, 0, w, h});
    std::uint8_t* bgra[4] = {screen.mutableRow(0)};
    int stride[4] = {screen.stride()};
    sws_scale(in.get(), source->data, source->linesize, 0, h, bgra, stride);
    const Image drawn = renderer.render(screen, t);
    EXPECT_EQ(drawn.box(), (render::PixelBox{0, 0, cw, ch}));
    FramePtr f = test::blankFrame(format, cw, ch);
    const std::uint8_t* rows[4] = {drawn.pixel(0, 0)};
    const int rowStride[4] = {drawn.stride()};
    sws_scale(out.get(), rows, rowStride, 0, ch, f->data, f->linesize);
    return f;
}

struct StillCase {
    const char* name;
    int width;
    int height;
    AVPixelFormat format;
    void (*setUp)(render::RendererInputs&);
};

// A pointer record with clicks at 0.5 s and 0.55 s, whose ripples are drawn over the canvas.
std::shared_ptr<const CursorTrack> clickingTrack()
{
    auto track = std::make_shared<CursorTrack>();
    track->screenWidth = 800;
    track->screenHeight = 450;
    for (int i = 0; i <= 60; ++i)
        track->samples.push_back({i / 60.0, 0.2 + 0.01 * i, 0.3, 0});
    track->clicks = {{0.5, 0.08, 0.1, 0}, {0.55, 0.7, 0.5, 0}};
    return track;
}

// Canvases the screen stays still on.
std::vector<StillCase> stillCases()
{
    return {
        {"padding, corners and shadow", 320, 180, AV_PIX_FMT_YUV420P,
         [](render::RendererInputs& in) {
             in.canvas.padding = 0.08;
             in.canvas.cornerRadius = 24;
             in.canvas.shadow = 0.6;
         }},
        {"odd sides on a square canvas the screen does not fill", 321, 181, AV_PIX_FMT_YUV444P,
         [](render::RendererInputs& in) {
             in.canvas.size = CanvasSettings::Size::custom;
             in.canvas.customWidth = 360;
             in.canvas.customHeight = 360;
             in.canvas.padding = 0.05;
             in.canvas.cornerRadius = 40;
             in.canvas.shadow = 1;
         }},
        {"4:2:2 with square corners, an odd height", 320, 181, AV_PIX_FMT_YUV422P,
         [](render::RendererInputs& in) {
             in.canvas.padding = 0.1;
             in.canvas.shadow = 0.5;
         }},
        {"4:4:4 enlarged onto a bigger canvas", 161, 91, AV_PIX_FMT_YUV444P,
         [](render::RendererInputs& in) {
             in.canvas.size = CanvasSettings::Size::custom;
             in.canvas.customWidth = 400;
             in.canvas.customHeight = 226;
             in.canvas.padding = 0.06;
             in.canvas.cornerRadius = 30;
             in.canvas.shadow = 0.8;
         }},
        {"ripples over the screen and its edge", 320, 180, AV_PIX_FMT_YUV420P,
         [](render::RendererInputs& in) {
             in.canvas.padding = 0.08;
             in.canvas.cornerRadius = 24;
             in.canvas.shadow = 0.6;
             in.track = clickingTrack();
             in.settings.clickRipple = true;
         }},
        {"the canvas zoomed past its edges", 320, 180, AV_PIX_FMT_YUV420P,
         [](render::RendererInputs& in) {
             in.canvas.padding = 0.05;
             in.canvas.zoom = 1.3;
             in.canvas.cornerRadius = 24;
         }},
    };
}

// Where the screen stays still on the canvas, the frame drawn in YUV matches the frame drawn the
// whole way through BGRA within 3 levels in every sample, and under a level on average:
// the backdrop, the rounded corners and the shadow's rim beside the screen, the screen itself
// and the ripples over it. (The whole way's own rounding through 8-bit BGRA makes a few samples
// of the screen 3 levels apart.)
TEST(CanvasFramesTest, StillCanvasFramesMatchTheWholeFrameDrawn)
{
    const std::vector<StillCase> cases = stillCases();
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.name);
        render::RendererInputs in;
        in.videoSize = {double(c.width), double(c.height)};
        in.duration = 1;
        c.setUp(in);
        const CursorRenderer renderer(in, std::make_shared<render::CpuImageOps>());
        const int cw = static_cast<int>(renderer.canvasSize().width), ch = static_cast<int>(renderer.canvasSize().height);
        const FramePtr source = smoothScreenFrame(c.width, c.height, c.format);
        CanvasFrames canvas;
        BoxBlender boxes;
        for (const double t : {0.2, 0.6}) {
            ASSERT_TRUE(CanvasFrames::fits(source.get(), renderer, t, cw, ch, c.format));
            const FramePtr got = canvas.drawn(source.get(), renderer, t, boxes);
            ASSERT_TRUE(got);
            ASSERT_EQ(got->width, cw);
            ASSERT_EQ(got->height, ch);
            const FramePtr want = canvasDrawnWhole(source.get(), renderer, t);
            const Apart a = apart(got.get(), want.get(), 3);
            EXPECT_EQ(a.beyond, 0) << "at " << t << " s, largest difference " << a.largest << "\n" << a.first;
            EXPECT_LT(a.mean, 1.0) << "at " << t << " s";
        }
    }
}

// Over a picture that is all sharp changes, the samples beside the screen (the backdrop, the
// shadow's rim, the corners, the anti-aliased outline and the chroma mixing screen and backdrop)
// are the whole frame's within a level: they are drawn and converted the same way. Inside, the
// screen is resampled in YUV and may differ where the whole way clips colours.
TEST(CanvasFramesTest, TheScreensEdgesAreDrawnAsTheWholeFrame)
{
    for (const StillCase& c : stillCases()) {
        SCOPED_TRACE(c.name);
        render::RendererInputs in;
        in.videoSize = {double(c.width), double(c.height)};
        in.duration = 1;
        c.setUp(in);
        const CursorRenderer renderer(in, std::make_shared<render::CpuImageOps>());
        const FramePtr source = noisyScreenFrame(c.width, c.height, c.format);
        const double t = 0.6;
        const auto still = renderer.stillCanvasAt(t);
        ASSERT_TRUE(still);
        // Inside the corners and the outline, beyond the chroma filter's reach of them.
        const std::vector<render::PixelBox> inside = screenInside(*still);
        CanvasFrames canvas;
        BoxBlender boxes;
        const FramePtr got = canvas.drawn(source.get(), renderer, t, boxes);
        ASSERT_TRUE(got);
        const Apart a = apart(got.get(), canvasDrawnWhole(source.get(), renderer, t).get(), 1, inside);
        EXPECT_EQ(a.beyond, 0) << "largest difference " << a.largest << "\n" << a.first;
    }
}

// Anything that moves or covers the canvas is drawn the whole way: a zoom, a webcam.
TEST(CanvasFramesTest, OnlyAStillCanvasIsDrawnInYuv)
{
    render::RendererInputs in;
    in.videoSize = {320, 180};
    in.duration = 4;
    in.canvas.padding = 0.08;
    in.canvas.cornerRadius = 24;
    const auto ops = std::make_shared<render::CpuImageOps>();
    const FramePtr source = smoothScreenFrame(320, 180, AV_PIX_FMT_YUV420P);
    EXPECT_TRUE(CanvasFrames::fits(source.get(), CursorRenderer(in, ops), 1, 320, 180, AV_PIX_FMT_YUV420P));
    EXPECT_FALSE(CanvasFrames::fits(source.get(), CursorRenderer(in, ops), 1, 320, 180, AV_PIX_FMT_YUV422P))
        << "another layout";
    FramePtr bt601(av_frame_clone(source.get()));
    bt601->colorspace = AVCOL_SPC_SMPTE170M;
    EXPECT_FALSE(CanvasFrames::fits(bt601.get(), CursorRenderer(in, ops), 1, 320, 180, AV_PIX_FMT_YUV420P));
    // With halved chroma an odd side's chroma is spread over the whole picture's width.
    render::RendererInputs odd = in;
    odd.videoSize = {321, 180};
    const FramePtr oddSource = smoothScreenFrame(321, 180, AV_PIX_FMT_YUV420P);
    const CursorRenderer oddRenderer(odd, ops);
    EXPECT_FALSE(CanvasFrames::fits(oddSource.get(), oddRenderer, 1, static_cast<int>(oddRenderer.canvasSize().width),
                                    static_cast<int>(oddRenderer.canvasSize().height), AV_PIX_FMT_YUV420P));

    render::RendererInputs zoomed = in;
    ZoomSegment zoom;
    zoom.start = 1;
    zoom.end = 3;
    zoom.scale = 2;
    zoomed.zooms = {zoom};
    const CursorRenderer zooming(zoomed, ops);
    EXPECT_FALSE(CanvasFrames::fits(source.get(), zooming, 2, 320, 180, AV_PIX_FMT_YUV420P)) << "zoomed in";

    render::RendererInputs plain = in;
    plain.canvas = CanvasSettings();
    EXPECT_FALSE(CanvasFrames::fits(source.get(), CursorRenderer(plain, ops), 1, 320, 180, AV_PIX_FMT_YUV420P))
        << "no canvas";
}

// A recorded take on a canvas with the pointer, its clicks and their ripples: the export's frames
// are the whole frames drawn (the screen's edges within a level, the screen itself within a level
// on average), and the exported movie reads back whole.
TEST(CanvasFramesTest, ACanvasExportWithThePointerMatchesTheWholeFramesAndPlays)
{
    test::TempDir folder;
    fixtures::FixtureSpec spec;
    spec.name = "Canvas";
    spec.duration = 1;
    spec.width = 320;
    spec.height = 180;
    spec.systemSound = false;
    spec.clicks = {{0.2, 0.5, 0.5, 0}, {0.5, 0.1, 0.1, 0}};
    auto made = fixtures::makeFixturePackage(folder.path(), spec);
    ASSERT_TRUE(made) << made.error();

    EditSnapshot snapshot;
    snapshot.project = *made;
    auto track = CursorTrack::read(made->url(RecordingProject::DataFile::cursor));
    ASSERT_TRUE(track);
    snapshot.track = std::make_shared<const CursorTrack>(std::move(*track));
    snapshot.edits.canvas.frameRate = 30;
    snapshot.edits.canvas.padding = 0.08;
    snapshot.edits.canvas.cornerRadius = 24;
    snapshot.edits.canvas.shadow = 0.6;
    snapshot.edits.settings.clickRipple = true;
    const double step = 1.0 / 30;
    const long long count = 24;
    const test::SnapshotFrames exported = test::snapshotFrames(snapshot, count);
    ASSERT_EQ(exported.failure, "");
    ASSERT_EQ(exported.piped.run.kind, FrameRun::Kind::finished) << exported.piped.run.message;
    ASSERT_EQ(exported.piped.frames.size(), 24u);
    EXPECT_EQ(exported.piped.run.times.convert, 0) << "no frame was converted whole";

    auto reader = movie::MovieReader::open(made->screenURL());
    ASSERT_TRUE(reader);
    int pointerFrames = 0;
    for (long long i = 0; i < count; i += 3) {
        const double t = i * step;
        const auto still = exported.renderer->stillCanvasAt(t);
        ASSERT_TRUE(still);
        pointerFrames += !exported.renderer->pointerLayersAt(t).pointer.empty();
        const auto s = Composition::sourceTime(exported.playback->composition.screen.segments, t);
        ASSERT_TRUE(s);
        auto picture = (*reader)->pictureAt(*s);
        ASSERT_TRUE(picture);
        const AVFrame* got = exported.piped.frames.at(i).get();
        EXPECT_EQ(got->colorspace, AVCOL_SPC_BT709);
        EXPECT_EQ(got->color_range, AVCOL_RANGE_MPEG);
        const FramePtr whole = canvasDrawnWhole(picture->frame.get(), *exported.renderer, t);
        const std::vector<render::PixelBox> inside = screenInside(*still);
        const Apart edges = apart(got, whole.get(), 1, inside);
        EXPECT_EQ(edges.beyond, 0) << "frame " << i << ", largest difference " << edges.largest << "\n" << edges.first;
        EXPECT_LT(apart(got, whole.get(), 255).mean, 1.0) << "frame " << i;
    }
    EXPECT_GE(pointerFrames, 6) << "the pointer is drawn over the canvas";

    const auto target = folder / "Canvas.mp4";
    ExportControl control;
    const ExportOutcome outcome = exportRecording(PlaybackBuilder(snapshot), {target, ExportFormat::h264, std::nullopt}, control);
    ASSERT_TRUE(outcome.succeeded()) << outcome.status();
    const test::ProbedMovie movie = test::probeMovie(target);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 180);
    EXPECT_EQ(movie.pictures.size(), 30u);
    EXPECT_NEAR(movie.duration, 1.0, 0.05);
}

} // namespace
} // namespace qc::media
