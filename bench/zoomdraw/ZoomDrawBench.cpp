// One 1080p frame through the zoom framing: the screen magnified twice by a zoom that follows a
// circling pointer (with and without zoom motion blur), and each edge style with the view on
// the screen's corner, against the same frame without a zoom on a canvas (placed, masked and
// laid on the backdrop) as the reference.

#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace qc;
using namespace qc::render;
using Style = ZoomSegment::EdgeStyle;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// An opaque test picture: a checkerboard of 64-pixel squares (40 and 200) in the first byte of
// each pixel, and gradients from 0 to 254 down and across in the next two.
Image screenPicture()
{
    Image image = Image::allocate({0, 0, kWidth, kHeight});
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = 0; x < kWidth; ++x) {
            row[x * 4 + 0] = ((x / 64 + y / 64) % 2) ? 200 : 40;
            row[x * 4 + 1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            row[x * 4 + 2] = static_cast<std::uint8_t>(x * 255 / kWidth);
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

RendererInputs inputs(std::vector<ZoomSegment> zooms, bool blur)
{
    RendererInputs in;
    in.videoSize = {kWidth, kHeight};
    in.duration = 20;
    auto record = std::make_shared<CursorTrack>();
    // The track is filled after this assignment; that works because both pointers share one
    // object.
    in.track = record;
    record->screenWidth = kWidth;
    record->screenHeight = kHeight;
    // 1201 samples, both ends included, cover 20 s at 60 a second. A lap takes 8 s: at t = 2 the
    // angle is a quarter turn and the pointer is at (0.5, 0.8).
    for (int i = 0; i <= 20 * 60; ++i) {
        const double t = i / 60.0, a = t * 2 * M_PI / 8;
        record->samples.push_back({t, 0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0});
    }
    in.settings.motionBlur = blur;
    in.canvas.frameRate = 60;
    in.zooms = std::move(zooms);
    return in;
}

// The zoom spans all 20 s, so the times runFrames draws, 5 to 15 s, stay well away from its start
// and end.
ZoomSegment following()
{
    ZoomSegment z;
    z.start = 0;
    z.end = 20;
    z.scale = 2;
    return z;
}

ZoomSegment onCorner(Style style)
{
    ZoomSegment z = following();
    z.followCursor = false;
    // At scale 2 a view centred here would reach from -0.23 to 0.27 across, past the edge of the
    // screen, which brings the edge style into play.
    z.focusX = 0.02;
    z.focusY = 0.03;
    z.edges = style;
    z.edgeTrim = 6;
    return z;
}

void runFrames(benchmark::State& state, const RendererInputs& in)
{
    const CursorRenderer renderer(in, std::make_shared<CpuImageOps>());
    const Image screen = screenPicture();
    double t = 5;
    double passes = 0;
    for (auto _ : state) {
        // Half the exposure time, so the camera's travel is measured over an interval centred on
        // the frame. The pass count is worked out beside the rendering, and its counter stays 0
        // without motion blur.
        const double h = exposure(in.settings.shutterAngle) * renderer.frameDuration() / 2;
        framing::Canvas canvas{renderer.canvasSize().width, renderer.canvasSize().height, renderer.screenRect(), false, 0};
        if (in.settings.motionBlur)
            passes += framing::blurPasses(framing::cameraTravel(renderer.cameraTransform(t - h), renderer.cameraTransform(t + h), canvas), false);
        benchmark::DoNotOptimize(renderer.render(screen, t));
        t += 1 / 60.0;
        // Loops over 10 s, about 600 frames, which is more than one full lap of the pointer.
        if (t > 15)
            t = 5;
    }
    state.counters["blur passes"] = passes / static_cast<double>(state.iterations());
    // kIsRate divides by the measured time, which UseRealTime below makes wall-clock time, so work
    // on other threads counts as well.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameOnCanvasWithoutZoom(benchmark::State& state)
{
    RendererInputs in = inputs({}, false);
    in.canvas.padding = 0.08;
    in.canvas.cornerRadius = 24;
    in.canvas.shadow = 0.6;
    runFrames(state, in);
}

void BM_FrameZoomFollowing(benchmark::State& state)
{
    runFrames(state, inputs({following()}, state.range(0) != 0));
}

void BM_FrameEdgeStyle(benchmark::State& state)
{
    runFrames(state, inputs({onCorner(static_cast<Style>(state.range(0)))}, false));
}

} // namespace

BENCHMARK(BM_FrameOnCanvasWithoutZoom)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameZoomFollowing)->ArgName("blur")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The argument is cast straight to the edge style, so this range has to match the values of the
// enum.
BENCHMARK(BM_FrameEdgeStyle)->ArgName("style")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();
