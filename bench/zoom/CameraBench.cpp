// The zoom camera over a one-hour recording with 200 zoom blocks: construction, which the
// preview redoes after every edit, and the per-frame state look-up.
#include "zoom/camera/Camera.h"

#include "model/look/CursorSettings.h"
#include "motion/path/CursorPath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace qc {
namespace {

constexpr double kHour = 3600;

// The pointer wanders between rest points, a new one every 4 s.
const CursorPath& hourPath()
{
    static const CursorPath path(kHour, SmoothingPreset::smooth, [](double t) {
        const double k = std::floor(t / 4);
        const double p = std::min(1.0, std::fmod(t, 4.0) / 0.8);
        const auto spot = [](double i) { return PathPoint{0.5 + 0.4 * std::sin(i * 1.7), 0.5 + 0.4 * std::cos(i * 2.3)}; };
        const PathPoint a = spot(k), b = spot(k + 1);
        return PathPoint{a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p};
    });
    return path;
}

Camera::Inputs hourInputs()
{
    Camera::Inputs in;
    in.duration = kHour;
    const CursorPath& path = hourPath();
    in.cursor = [&path](double t) { return path.position(t); };
    // Typing in every fourth zoom: a caret moving along a line, one character every 0.2 s.
    in.caret = [](double t) -> std::optional<Camera::Caret> {
        const double local = std::fmod(t, 72.0);
        if (local < 58 || local > 62)
            return std::nullopt;
        const double typed = std::floor((local - 58) / 0.2);
        return Camera::Caret{{0.3 + 0.006 * typed, 0.6}, t - local + 58 + typed * 0.2, true};
    };
    for (int i = 0; i < 200; ++i) {
        ZoomSegment z;
        z.start = i * 18.0 + 2;
        z.end = z.start + 6;
        z.scale = 2 + (i % 3) * 0.5;
        z.ease = 0.7;
        z.tightFollow = i % 5 == 1;
        z.followCaret = i % 4 == 3;
        z.edges = static_cast<ZoomSegment::EdgeStyle>(i % 5);
        if (i % 7 == 2) // a hand-over: this block touches the next one
            z.end = z.start + 18;
        in.zooms.push_back(z);
        in.clicks.push_back(z.start + 0.3);
    }
    return in;
}

void BM_CameraBuildOneHour200Zooms(benchmark::State& state)
{
    const Camera::Inputs in = hourInputs();
    for (auto _ : state) {
        Camera camera(in);
        benchmark::DoNotOptimize(camera.state(kHour / 2));
    }
}
BENCHMARK(BM_CameraBuildOneHour200Zooms)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CameraState(benchmark::State& state)
{
    const Camera camera(hourInputs());
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(camera.state(t));
        t += 0.0123;
        if (t > kHour)
            t = 0;
    }
}
BENCHMARK(BM_CameraState);

} // namespace
} // namespace qc
