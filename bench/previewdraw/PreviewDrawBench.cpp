// One frame of the player benchmark's full look (a 1080p60 screen on a canvas with padding,
// rounded corners and a shadow, a zoom following a circling pointer, the pointer's longest
// motion blur) drawn from a decoded picture the way the preview draws it: at the canvas size,
// then for a view of 1280 x 720 pixels (the player benchmark's window) and of 854 x 480 (about
// the preview in an editor window of 1280 x 860), and the same for the plain look (the pointer
// alone on the screen). Each frame is drawn whole, from the conversion of the decoded picture to
// the finished frame. For a view, "whole" draws the frame at the canvas size and scales it down
// to the view with FFmpeg's area filter, as the preview did before it drew at the view's size;
// "alone" draws it as the preview draws a paused frame, its screen picture shrunk on several
// threads.

#include "image/CpuImageOps.h"
#include "media/frames/FrameDrawing.h"
#include "render/renderer/CursorRenderer.h"
#include "render/renderer/PointerImages.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace qc;
using namespace qc::render;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A decoded screen picture: coloured squares and ramps, as FFmpeg's test source gives.
std::shared_ptr<const AVFrame> decodedScreen()
{
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = kWidth;
    f->height = kHeight;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_range = AVCOL_RANGE_MPEG;
    av_frame_get_buffer(f, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            f->data[0][y * f->linesize[0] + x] = std::uint8_t(((x / 64 + y / 64) % 2) ? 200 : 40);
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth / 2; ++x)
                f->data[p][y * f->linesize[p] + x] = std::uint8_t(p == 1 ? x * 255 / (kWidth / 2) : y * 255 / (kHeight / 2));
    return std::shared_ptr<const AVFrame>(f, [](const AVFrame* frame) {
        AVFrame* owned = const_cast<AVFrame*>(frame);
        av_frame_free(&owned);
    });
}

// An arrow of 28 x 40 points at 4 pixels a point, its hot spot at the tip.
std::shared_ptr<const PointerImages> arrow()
{
    Image image = Image::allocate({0, 0, 112, 160});
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 112; ++x) {
            const bool inside = x <= y * 0.7;
            std::uint8_t* p = image.mutableRow(y) + x * 4;
            p[0] = p[1] = p[2] = inside ? 20 : 0;
            p[3] = inside ? 255 : 0;
        }
    auto images = std::make_shared<PointerImages>();
    images->bitmaps[0] = image;
    return images;
}

RendererInputs look(bool full)
{
    RendererInputs in;
    in.videoSize = {kWidth, kHeight};
    in.duration = 20;
    auto record = std::make_shared<CursorTrack>();
    record->screenWidth = kWidth;
    record->screenHeight = kHeight;
    for (int i = 0; i <= 20 * 60; ++i) {
        const double t = i / 60.0, a = t * 2 * M_PI / 8;
        record->samples.push_back({t, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0});
    }
    record->cursors = {{0, "cursor-0.png", 28, 40, 1, 1}};
    in.track = record;
    in.pointerImages = arrow();
    in.canvas.frameRate = 60;
    if (!full)
        return in;
    in.canvas.padding = 0.08;
    in.canvas.cornerRadius = 24;
    in.canvas.shadow = 0.6;
    in.canvas.gradient = 0;
    in.settings.motionBlur = true;
    in.settings.shutterAngle = ShutterAngle::deg720;
    ZoomSegment zoom;
    zoom.start = 0;
    zoom.end = 20;
    zoom.scale = 2;
    in.zooms = {zoom};
    return in;
}

// range(0): the full look (1) or the plain one (0); range(1): the view's width (0: the canvas
// size), its height in the canvas's shape; range(2): drawn whole and scaled down (1) or drawn at
// the view's size (0); range(3): drawn as a paused frame, wanted alone (1), or as one of many (0).
void BM_PreviewFrame(benchmark::State& state)
{
    auto full = std::make_shared<const CursorRenderer>(look(state.range(0) != 0), std::make_shared<CpuImageOps>());
    const bool whole = state.range(2) != 0;
    const auto wanted = state.range(3) != 0 ? media::FrameDrawing::Wanted::alone : media::FrameDrawing::Wanted::amongMany;
    const double scale = state.range(1) > 0 ? std::min(double(state.range(1)) / full->canvasSize().width, 1.0) : 1.0;
    const int width = int(std::lround(full->canvasSize().width * scale)), height = int(std::lround(full->canvasSize().height * scale));
    std::shared_ptr<const CursorRenderer> renderer = full;
    if (scale < 1 && !whole)
        renderer = CursorRenderer::scaled(full, scale);
    SwsContext* fit = nullptr;
    Image fitted = Image::allocate({0, 0, width, height});
    media::FramePictures pictures;
    pictures.screen.frame = decodedScreen();
    media::FrameDrawing drawing;
    double t = 5;
    for (auto _ : state) {
        const Image frame = drawing.draw(*renderer, pictures, t, wanted);
        if (whole && scale < 1) {
            const PixelBox& b = frame.box();
            fit = sws_getCachedContext(fit, b.width, b.height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_BGRA, SWS_AREA,
                                       nullptr, nullptr, nullptr);
            const std::uint8_t* src[4] = {frame.pixel(b.x, b.y)};
            const int srcStride[4] = {frame.stride()};
            std::uint8_t* dst[4] = {fitted.mutableRow(0)};
            const int dstStride[4] = {fitted.stride()};
            sws_scale(fit, src, srcStride, 0, b.height, dst, dstStride);
        }
        benchmark::DoNotOptimize(frame);
        t += 1 / 60.0;
        if (t > 15)
            t = 5;
    }
    sws_freeContext(fit);
    state.counters["width"] = width;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PreviewFrame)
    ->ArgNames({"full", "view", "whole", "alone"})
    ->Args({1, 0, 0, 0})
    ->Args({1, 1280, 1, 0})
    ->Args({1, 1280, 0, 0})
    ->Args({1, 1280, 0, 1})
    ->Args({1, 854, 1, 0})
    ->Args({1, 854, 0, 0})
    ->Args({1, 854, 0, 1})
    ->Args({0, 0, 0, 0})
    ->Args({0, 1280, 1, 0})
    ->Args({0, 1280, 0, 0})
    ->Args({0, 1280, 0, 1})
    ->Args({0, 854, 1, 0})
    ->Args({0, 854, 0, 0})
    ->Args({0, 854, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
