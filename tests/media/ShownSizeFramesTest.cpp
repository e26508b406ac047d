// A preview shown smaller than the canvas draws its frames at the size it shows them: each is
// the full frame seen smaller, for every layer of the look, with the screen's fine detail
// averaged rather than skipped.
#include "image/CpuImageOps.h"
#include "media/frames/FrameDrawing.h"
#include "media/support/DrawnSamples.h"
#include "pointer/vector/VectorCursors.h"
#include "render/renderer/CursorRenderer.h"
#include "render/renderer/PointerImages.h"
#include "support/EditableRecord.h"
#include "support/PictureDifference.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace qc::media {
namespace {
namespace shown {

using render::Image;
using render::RendererInputs;

constexpr int kWidth = 600, kHeight = 360;

// A screen: a grey ramp across, a patch of one-pixel black and white columns (a drawing that
// samples the screen instead of averaging it shows them as bands, not the grey they make), a
// patch of one-pixel rows, and a coloured block with sharp edges.
movie::FramePtr screenFrame()
{
    movie::FramePtr f = test::blankFrame(AV_PIX_FMT_YUV420P, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int luma = 40 + 160 * x / kWidth;
            if (x >= 60 && x < 200 && y >= 60 && y < 180)
                luma = x % 2 ? 235 : 16;
            if (x >= 380 && x < 520 && y >= 200 && y < 300)
                luma = y % 2 ? 235 : 16;
            f->data[0][y * f->linesize[0] + x] = std::uint8_t(luma);
        }
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            const bool block = x >= 120 && x < 170 && y >= 110 && y < 160;
            f->data[1][y * f->linesize[1] + x] = block ? 60 : 128;
            f->data[2][y * f->linesize[2] + x] = block ? 200 : 128;
        }
    return f;
}

// A webcam picture: smooth colours, as a face is.
movie::FramePtr cameraFrame()
{
    movie::FramePtr f = test::blankFrame(AV_PIX_FMT_YUV420P, 160, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            f->data[0][y * f->linesize[0] + x] = std::uint8_t(60 + x + y / 2);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 80; ++x) {
            f->data[1][y * f->linesize[1] + x] = std::uint8_t(100 + x / 2);
            f->data[2][y * f->linesize[2] + x] = std::uint8_t(150 - y);
        }
    return f;
}

// The built-in arrow, 28 × 40 points, hot spot (5, 5).
struct Arrow {
    test::TempDir folder;
    std::vector<CursorImageInfo> shapes{{0, "cursor-0.png", 28, 40, 5, 5}};
    Arrow()
    {
        const auto candidates = pointer::VectorCursors::candidatesFrom(QString());
        EXPECT_TRUE(pointer::VectorCursors::render(candidates->front(), 28, 40, 4)
                        .save(QString::fromStdString((folder.path() / "cursor-0.png").string())));
    }
};

// The pointer circling the screen once every 2 s, recorded every 8 ms, with a click at 1.2 s
// (its ripple is spreading at 1.3 s), drawn with its smear and shadow.
RendererInputs circlingInputs(const Arrow& arrow)
{
    RendererInputs in;
    CursorTrack& record = test::editable(in.track);
    record.screenWidth = kWidth;
    record.screenHeight = kHeight;
    for (int i = 0; i * 0.008 <= 4; ++i) {
        const double t = i * 0.008, a = t * M_PI;
        record.samples.push_back({t, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0});
    }
    record.clicks = {{1.2, 0.5, 0.5, 0}};
    record.releases = std::vector<ClickEvent>{{1.25, 0.5, 0.5, 0}};
    record.cursors = arrow.shapes;
    in.settings.size = 1.5;
    in.settings.motionBlur = true;
    in.settings.shadow = true;
    in.settings.shutterAngle = ShutterAngle::deg360;
    in.canvas.frameRate = 30;
    in.videoSize = {kWidth, kHeight};
    in.duration = 4;
    in.pointerImages = render::PointerImages::read(arrow.shapes, arrow.folder.path(),
                                                   QString::fromStdString((arrow.folder.path() / "no-theme").string()));
    return in;
}

CameraSection section(CameraSection::Mode mode)
{
    CameraSection s;
    s.start = 0;
    s.mode = mode;
    return s;
}

// The frame drawn at 0.3 of the canvas is the whole frame scaled down to 0.3 with an area
// filter, for each layer of the look. Where the screen has detail finer than a pixel of the
// smaller frame, two area filters of different widths (the screen's to the share the frame
// shows, the whole frame's to 0.3) leave different fine ripples, and one resample of a sharp
// edge lands between pixels differently from an average: a few levels on the whole frame (at
// most 2.8 here), and the means of 8 x 8 blocks, over which the ripples even out, within 6
// levels. Drawing from the screen without averaging it leaves bands that move the mean by 5 to
// 9 levels and blocks by 14 or more; corners or a shadow not scaled move blocks by 88 or more.
TEST(ShownSizeFramesTest, AFrameDrawnSmallerIsTheWholeFrameSeenSmaller)
{
    const Arrow arrow;
    const auto withCanvas = [](RendererInputs& in) {
        in.canvas.padding = 0.1;
        in.canvas.cornerRadius = 60;
        in.canvas.shadow = 1;
    };
    const auto zoomed = [](RendererInputs& in) {
        ZoomSegment zoom;
        zoom.start = 0.5;
        zoom.end = 3.5;
        zoom.scale = 2;
        in.zooms = {zoom};
    };
    const auto webcam = [](CameraSection::Mode mode) {
        return [mode](RendererInputs& in) {
            in.camera = CameraSettings{};
            in.cameraSections = {section(mode)};
            in.cameraFootage = TimeMap::Range{0, 4};
        };
    };
    struct Look {
        const char* name;
        std::vector<std::function<void(RendererInputs&)>> steps;
        double t = 1.3;
    };
    const Look looks[] = {
        {"the screen with the pointer's smear and a ripple", {}},
        {"a canvas with padding, corners and shadow", {withCanvas}},
        {"a zoom following the pointer, smeared", {zoomed}},
        {"a zoom easing in", {zoomed}, 0.8},
        {"a zoom on the canvas", {withCanvas, zoomed}},
        {"the webcam bubble on the canvas", {withCanvas, webcam(CameraSection::Mode::picture)}},
        {"the split screen", {webcam(CameraSection::Mode::split)}},
    };
    const std::shared_ptr<const AVFrame> screen(screenFrame().release(), [](const AVFrame* f) {
        AVFrame* owned = const_cast<AVFrame*>(f);
        av_frame_free(&owned);
    });
    const std::shared_ptr<const AVFrame> camera(cameraFrame().release(), [](const AVFrame* f) {
        AVFrame* owned = const_cast<AVFrame*>(f);
        av_frame_free(&owned);
    });
    const auto ops = std::make_shared<render::CpuImageOps>();
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        RendererInputs in = circlingInputs(arrow);
        for (const auto& step : look.steps)
            step(in);
        FramePictures pictures;
        pictures.screen.frame = screen;
        if (in.camera)
            pictures.camera = movie::Picture{camera, look.t};
        const auto full = std::make_shared<const render::CursorRenderer>(in, ops);
        const auto third = render::CursorRenderer::scaled(full, 0.3);
        ASSERT_TRUE(third);
        const int w = int(std::lround(full->canvasSize().width * 0.3)), h = int(std::lround(full->canvasSize().height * 0.3));
        ASSERT_EQ(third->canvasSize().width, w);
        ASSERT_EQ(third->canvasSize().height, h);

        FrameDrawing drawing;
        const Image whole = drawing.draw(*full, pictures, look.t);
        const Image small = drawing.draw(*third, pictures, look.t);
        ASSERT_EQ(small.box(), (render::PixelBox{0, 0, w, h}));
        const std::vector<std::uint8_t> seen = test::areaScaled(whole.pixel(0, 0), whole.stride(), whole.box().width,
                                                                whole.box().height, w, h);
        const test::PictureDifference d = test::pictureDifference(small.pixel(0, 0), small.stride(), seen.data(), w * 4, w, h);
        EXPECT_LT(d.mean, 3.5);
        EXPECT_LE(d.regional, 8);
    }
}

// A frame wanted by itself (the preview paused on it) shrinks its pictures on several threads at
// once; each thread makes its own rows with the same filters, so the frame is the same, byte for
// byte, as the one drawn on one thread: at a share that shrinks the screen (to an odd number of
// rows too, which only FFmpeg's own row split handles), with a zoom (a sixteenth of the screen's
// size) and with the webcam; and at the canvas size, where nothing is shrunk.
TEST(ShownSizeFramesTest, AFrameWantedAloneIsTheSameFrame)
{
    const Arrow arrow;
    const std::shared_ptr<const AVFrame> screen(screenFrame().release(), [](const AVFrame* f) {
        AVFrame* owned = const_cast<AVFrame*>(f);
        av_frame_free(&owned);
    });
    const std::shared_ptr<const AVFrame> camera(cameraFrame().release(), [](const AVFrame* f) {
        AVFrame* owned = const_cast<AVFrame*>(f);
        av_frame_free(&owned);
    });
    struct Case {
        const char* name;
        double scale;
        bool zoom = false;
        bool webcam = false;
    };
    const Case cases[] = {
        {"the canvas size", 1},
        {"shrunk to 255 x 153", 0.425},
        {"shrunk to 180 x 108", 0.3},
        {"a zoom at 0.425", 0.425, true},
        {"the webcam bubble at 0.425", 0.425, false, true},
    };
    const auto ops = std::make_shared<render::CpuImageOps>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RendererInputs in = circlingInputs(arrow);
        if (c.zoom) {
            ZoomSegment zoom;
            zoom.start = 0.5;
            zoom.end = 3.5;
            zoom.scale = 2;
            in.zooms = {zoom};
        }
        FramePictures pictures;
        pictures.screen.frame = screen;
        if (c.webcam) {
            in.camera = CameraSettings{};
            in.cameraSections = {section(CameraSection::Mode::picture)};
            in.cameraFootage = TimeMap::Range{0, 4};
            pictures.camera = movie::Picture{camera, 1.3};
        }
        std::shared_ptr<const render::CursorRenderer> renderer = std::make_shared<const render::CursorRenderer>(in, ops);
        if (c.scale < 1)
            renderer = render::CursorRenderer::scaled(renderer, c.scale);
        ASSERT_TRUE(renderer);
        // Drawn by separate drawings, so that neither reuses the other's converters.
        FrameDrawing one, several;
        const Image single = one.draw(*renderer, pictures, 1.3, FrameDrawing::Wanted::amongMany);
        const Image threaded = several.draw(*renderer, pictures, 1.3, FrameDrawing::Wanted::alone);
        ASSERT_FALSE(single.empty());
        ASSERT_EQ(threaded.box(), single.box());
        const render::PixelBox& b = single.box();
        int rowsDiffering = 0;
        for (int y = b.y; y < b.bottom(); ++y)
            rowsDiffering += std::memcmp(single.row(y), threaded.row(y), static_cast<std::size_t>(b.width) * 4) != 0;
        EXPECT_EQ(rowsDiffering, 0) << "of " << b.height << " rows";
    }
}

} // namespace shown
} // namespace
} // namespace qc::media
