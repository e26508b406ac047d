// The subtitle layer's cost per 1080p frame: a cached phrase laid over the frame, the same
// during a fade, and a phrase typeset afresh (a cache miss), against a plain copy of the frame.
#include "image/CpuImageOps.h"
#include "render/captions/CaptionRenderer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>

namespace qc::render::captions {
namespace {

void ensureApplication()
{
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_captions";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

const auto kOps = std::make_shared<CpuImageOps>();
constexpr PixelSize kFrame{1920, 1080};

CaptionRenderer makeRenderer()
{
    ensureApplication();
    CaptionTrack::Phrase p;
    const char* words[] = {"Here", "we", "open", "the", "settings", "panel", "again."};
    double t = 0;
    for (const char* w : words) {
        p.words.push_back({w, t, t + 0.3, std::nullopt});
        t += 0.35;
    }
    p.start = 0;
    p.end = 10;
    CaptionTrack track;
    track.phrases = {p};
    CaptionSettings s;
    s.enabled = true;
    return CaptionRenderer(track, s, kOps);
}

Image frame()
{
    Image f = Image::allocate({0, 0, 1920, 1080});
    for (int y = 0; y < 1080; ++y)
        std::memset(f.mutableRow(y), 128, 1920 * 4);
    return f;
}

// What the frame renderer does with a subtitle.
void layCaption(benchmark::State& state, double t)
{
    const CaptionRenderer renderer = makeRenderer();
    const Image picture = frame();
    for (auto _ : state) {
        const auto subtitle = renderer.image(t, kFrame, {});
        benchmark::DoNotOptimize(kOps->over(kOps->cropped(*subtitle, picture.box()), picture));
    }
}

void BM_CachedCaptionOverFrame(benchmark::State& state)
{
    layCaption(state, 5.0);
}
BENCHMARK(BM_CachedCaptionOverFrame)->Unit(benchmark::kMicrosecond);

void BM_FadingCaptionOverFrame(benchmark::State& state)
{
    layCaption(state, 9.95);
}
BENCHMARK(BM_FadingCaptionOverFrame)->Unit(benchmark::kMicrosecond);

void BM_TypesetPhrase(benchmark::State& state)
{
    const CaptionRenderer renderer = makeRenderer();
    const auto& phrase = renderer.track().phrases[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.draw(phrase, 3, kFrame));
}
BENCHMARK(BM_TypesetPhrase)->Unit(benchmark::kMicrosecond);

// Reference: copying the 1080p frame once, which any new frame costs at least.
void BM_FrameCopyReference(benchmark::State& state)
{
    const Image picture = frame();
    for (auto _ : state) {
        Image out = Image::allocate(picture.box());
        for (int y = 0; y < 1080; ++y)
            std::memcpy(out.mutableRow(y), picture.row(y), 1920 * 4);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FrameCopyReference)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qc::render::captions
