// The pointer layer of one 1080p frame as the renderer draws it: the arrow matched to its vector
// drawing at 1.5 pixels per point, motion blur at the highest shutter angle (64 sub-frames for a
// fast move), its shadow, two click ripples, composited over the frame; against the plain
// frame's own composite of one layer over the canvas, which every drawn frame pays anyway.
#include "pointer/vector/VectorCursors.h"
#include "image/CpuImageOps.h"
#include "render/renderer/CursorRenderer.h"
#include "render/renderer/PointerImages.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <filesystem>

namespace {

using namespace qc;
using namespace qc::render;

const PixelBox canvas{0, 0, 1920, 1080};

struct Scene {
    std::shared_ptr<const CpuImageOps> ops = std::make_shared<const CpuImageOps>();
    Image frame = ops->solid(canvas, {0.8f, 0.8f, 0.8f, 1});
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qc-bench-pointerdraw";
    std::vector<CursorImageInfo> shapes{{0, "cursor-0.png", 28, 40, 5, 5}};
    std::shared_ptr<const PointerImages> images;

    Scene()
    {
        std::filesystem::create_directories(folder);
        const auto arrow = pointer::VectorCursors::candidatesFrom(QString())->front();
        pointer::VectorCursors::render(arrow, 28, 40, 4).save(QString::fromStdString((folder / "cursor-0.png").string()));
        images = PointerImages::read(shapes, folder, QString::fromStdString((folder / "no-theme").string()));
    }

    // At rest in the middle until 10 s, then across the screen in 0.26 s: about 200 pixels in
    // the 1/30 s exposure of a 720° shutter at 60 frames a second. Clicks at 10.0 and 10.2 s.
    std::unique_ptr<CursorRenderer> renderer(bool ripples) const
    {
        RendererInputs in;
        auto record = std::make_shared<CursorTrack>();
        in.track = record;
        record->screenWidth = 1920;
        record->screenHeight = 1080;
        for (int i = 0; i <= 20 * 60; ++i) {
            const double t = i / 60.0;
            const double x = 0.1 + 0.8 * std::clamp((t - 10.2) / 0.26, 0.0, 1.0);
            record->samples.push_back({t, x, 0.5 + 0.1 * std::clamp((t - 10.2) / 0.26, 0.0, 1.0), 0});
        }
        record->clicks = {{10.0, 0.1, 0.5, 0}, {10.2, 0.1, 0.5, 0}};
        record->cursors = shapes;
        in.settings.size = 1.5;
        in.settings.smoothing = SmoothingPreset::off;
        in.settings.pathStyle = PathStyle::natural;
        in.settings.shutterAngle = ShutterAngle::deg720;
        in.settings.clickRipple = ripples;
        in.canvas.frameRate = 60;
        in.videoSize = {1920, 1080};
        in.duration = 20;
        in.pointerImages = images;
        return std::make_unique<CursorRenderer>(std::move(in), ops);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

constexpr double still = 5;     // at rest, no ripple
constexpr double fast = 10.33;  // mid-move, both ripples fading

void BM_PlainFrameComposite(benchmark::State& state)
{
    auto& s = scene();
    const Image layer = s.ops->solid({900, 500, 64, 64}, {0, 0, 0, 0.5f});
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ops->cropped(s.ops->over(layer, s.frame), canvas));
}

void BM_PointerSharp(benchmark::State& state)
{
    auto& s = scene();
    const auto renderer = s.renderer(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->render(s.frame, still, still));
}

void BM_PointerBlurred(benchmark::State& state)
{
    auto& s = scene();
    const auto renderer = s.renderer(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->render(s.frame, fast, fast));
}

void BM_RipplesOnly(benchmark::State& state)
{
    auto& s = scene();
    const auto renderer = s.renderer(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->pointerLayer().ripples(*renderer, *s.ops, fast, 0));
}

void BM_PointerBlurredWithRipples(benchmark::State& state)
{
    auto& s = scene();
    const auto renderer = s.renderer(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer->render(s.frame, fast, fast));
}

// The layer alone, without the frame's composite: what the pointer adds to a frame that is
// drawn anyway (a canvas, a zoom).
void BM_LayerOnlyBlurredWithRipples(benchmark::State& state)
{
    auto& s = scene();
    const auto renderer = s.renderer(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer->pointerLayer().ripples(*renderer, *s.ops, fast, 0));
        benchmark::DoNotOptimize(renderer->pointerLayer().pointer(*renderer, *s.ops, fast, 0));
    }
}

BENCHMARK(BM_PlainFrameComposite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerSharp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerBlurred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RipplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerBlurredWithRipples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerOnlyBlurredWithRipples)->Unit(benchmark::kMillisecond);

} // namespace
