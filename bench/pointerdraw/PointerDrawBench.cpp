// The pointer layer of one 1080p frame: the arrow at the density of a 1080p canvas, motion blur
// at the highest shutter angle (64 sub-frames for a fast move), its shadow, two click ripples,
// composited over the frame; against the plain frame's own composite of one layer over the
// canvas, which every exported frame pays anyway.
#include "pointer/drawing/PointerDrawing.h"
#include "pointer/look/PointerLook.h"
#include "pointer/ripples/ClickRipples.h"
#include "pointer/vector/VectorCursors.h"

#include "render/image/CpuImageOps.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qc;
using namespace qc::pointer;
using render::Image;
using render::PixelBox;
using render::PointF;

const PixelBox canvas{0, 0, 1920, 1080};

struct Scene {
    render::CpuImageOps ops;
    Image frame = ops.solid(canvas, {0.8f, 0.8f, 0.8f, 1});
    double k = 1.5;
    double scale = VectorCursors::scaleFor(k);
    Image art = PointerDrawing::wrap(VectorCursors::render(
        VectorCursors::candidatesFrom(QString())->front(), 28, 40, scale));
    ClickRipples ripples{{10.0, 10.2}, {}};

    Image pointer(double travel) const
    {
        const int n = PointerLook::subFrames(travel);
        return PointerDrawing::summed(n, [&](int i) {
            const double f = n > 1 ? static_cast<double>(i) / (n - 1) - 0.5 : 0;
            return PointerDrawing::placed(ops, art, scale, k, {960 + f * travel, 540 + f * travel / 3}, 5, 5, 1,
                                          canvas);
        }, 1.0 / n);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_PlainFrameComposite(benchmark::State& state)
{
    auto& s = scene();
    const Image layer = s.ops.solid({900, 500, 64, 64}, {0, 0, 0, 0.5f});
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ops.cropped(s.ops.over(layer, s.frame), canvas));
}

void BM_PointerSharp(benchmark::State& state)
{
    auto& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(PointerDrawing::withPointer(s.ops, s.frame, s.pointer(0), true, s.k, canvas));
}

void BM_PointerBlurredWithRipples(benchmark::State& state)
{
    auto& s = scene();
    const auto centre = [](double down) { return PointF{down < 10.1 ? 700.0 : 1200.0, 500}; };
    for (auto _ : state) {
        const Image ripples = s.ripples.layer(s.ops, 10.3, s.k, {0.25f, 0.55f, 1, 0.8f}, centre, canvas);
        const Image under = s.ops.over(ripples, s.frame);
        benchmark::DoNotOptimize(PointerDrawing::withPointer(s.ops, under, s.pointer(200), true, s.k, canvas));
    }
}

void BM_PointerBlurred(benchmark::State& state)
{
    auto& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(PointerDrawing::withPointer(s.ops, s.frame, s.pointer(200), true, s.k, canvas));
}

void BM_RipplesOnly(benchmark::State& state)
{
    auto& s = scene();
    const auto centre = [](double down) { return PointF{down < 10.1 ? 700.0 : 1200.0, 500}; };
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ripples.layer(s.ops, 10.3, s.k, {0.25f, 0.55f, 1, 0.8f}, centre, canvas));
}

BENCHMARK(BM_PlainFrameComposite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerSharp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerBlurred)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RipplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointerBlurredWithRipples)->Unit(benchmark::kMillisecond);

} // namespace
