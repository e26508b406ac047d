/*
 * Times the pointer-motion code on takes of up to an hour: cleaning samples, building the
 * smoothed, keyframe and straight paths, looking points up in them, tracking carets, finding
 * circles and the polish as a whole. Most benchmarks draw their input from one cache keyed by the
 * take's length in minutes, filled before the timed loop starts, so making the take stays out of
 * the figures. Build benchmarks repeat the construction in the loop, while lookup benchmarks
 * construct once and then ask for one time per iteration. The two slower reference algorithms also
 * check results: a disagreement with the current code turns the run into an error.
 */
#include "Reference.h"
#include "Take.h"

#include "motion/caret/VisualCarets.h"
#include "motion/path/CursorPath.h"
#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"
#include "motion/polish/Polish.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <memory>
#include <random>

namespace qc::bench {
namespace {

// Everything a benchmark reads of one take, made once per length.
struct Prepared {
    Take take;
    // The raw samples after CursorPath::cleaned; the path benchmarks start from these, the circle
    // detector from the raw ones.
    std::vector<CursorSample> cleaned;
    std::vector<double> clickTimes;
    // One entry per raw key kind of the track, in the same order.
    std::vector<KeyKind> kinds;
    // The rest keyframes of a straight path with a dead zone of 10, the input to the keyframe path
    // and the polish.
    std::vector<CursorKeyframe> rests;
    std::vector<double> probes; // lookup times spread over the take
    PathPoint screen;
};

// The map owns each entry through a pointer and nothing erases one, so the returned reference
// stays valid for later benchmarks. There is no lock: the benchmarks must call this from one
// thread.
const Prepared& prepared(int minutes)
{
    static std::map<int, std::unique_ptr<Prepared>> made;
    // A new length inserts a null pointer here, which is what sends the first call into the block
    // below.
    auto& slot = made[minutes];
    if (!slot) {
        slot = std::make_unique<Prepared>();
        auto& p = *slot;
        p.take = makeTake(minutes);
        const auto& track = p.take.track;
        p.screen = {track.screenWidth, track.screenHeight};
        p.cleaned = CursorPath::cleaned(track.samples, 0.05);
        for (const auto& c : track.clicks)
            p.clickTimes.push_back(c.t);
        // A raw value that KeyKind does not know becomes a character instead of being dropped,
        // which keeps the list as long as the track's own.
        for (const auto raw : *track.keyKinds)
            p.kinds.push_back(KeyKind::fromRaw(raw).value_or(KeyKind::character));
        // Needs the screen and the cleaned samples, so both are set above.
        p.rests = StraightPath(p.cleaned, track.clicks, p.screen, 10, 0.08).restKeyframes();
        // The fixed seed gives the same lookup times on each run, so timings can be compared. The
        // count of 4096 is a power of two because the lookups wrap their index with a mask of
        // 4095.
        std::mt19937_64 random(3);
        for (int i = 0; i < 4096; ++i)
            p.probes.push_back(std::uniform_real_distribution<double>(0, p.take.duration)(random));
    }
    return *slot;
}

void describe(benchmark::State& state, const Prepared& p)
{
    state.counters["samples"] = static_cast<double>(p.take.track.samples.size());
    state.counters["keys"] = static_cast<double>(p.take.track.keys->size());
    state.counters["clicks"] = static_cast<double>(p.take.track.clicks.size());
}

// The same gestures; centres and radii agree to rounding (the fast detector takes window sums
// from running totals).
bool sameCircles(const std::vector<CursorPolish::Circle>& a, const std::vector<CursorPolish::Circle>& b)
{
    // Must come first: the loop below indexes both lists by the length of the first.
    if (a.size() != b.size())
        return false;
    // The tolerance is relative to the second value but never below 1e-9: 0.5 may differ by 1e-9,
    // 2000 by 2e-6. Start and end times get no tolerance and must be equal.
    const auto close = [](double u, double v) { return std::abs(u - v) <= 1e-9 * std::max(1.0, std::abs(v)); };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end || !close(a[i].x, b[i].x) || !close(a[i].y, b[i].y) ||
            !close(a[i].radius, b[i].radius) || !close(a[i].loops, b[i].loops))
            return false;
    return true;
}

double aspectOf(const Prepared& p)
{
    // The floor of 1 keeps a zero height from dividing by zero. 1920 by 1080 gives about 1.78.
    return p.screen.x / std::max(p.screen.y, 1.0);
}

void BM_CleanSamples(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CursorPath::cleaned(p.take.track.samples, 0.05));
    describe(state, p);
}
BENCHMARK(BM_CleanSamples)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_SmoothedPathNatural(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    // Starts from samples already cleaned, so the cleaning is not part of this figure.
    for (auto _ : state)
        benchmark::DoNotOptimize(CursorPath(p.cleaned, p.take.duration, SmoothingPreset::smooth).xs.data());
    describe(state, p);
}
BENCHMARK(BM_SmoothedPathNatural)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_SmoothedPathPosition(benchmark::State& state)
{
    const auto& p = prepared(60);
    const CursorPath path(p.cleaned, p.take.duration, SmoothingPreset::smooth);
    std::size_t i = 0;
    // The index runs to 4095 and the mask then takes it back to 0. The times are in random order,
    // so neighbouring lookups land far apart in the take.
    for (auto _ : state)
        benchmark::DoNotOptimize(path.position(p.probes[i++ & 4095]));
}
BENCHMARK(BM_SmoothedPathPosition);

// As the renderer asks: every output frame at 60 frames a second, in order.
void BM_SmoothedPathPositionInOrder(benchmark::State& state)
{
    const auto& p = prepared(60);
    const CursorPath path(p.cleaned, p.take.duration, SmoothingPreset::smooth);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.position(t));
        t += 1.0 / 60;
        // Starts over at the end, since the library chooses the iteration count; a take of 3600 s
        // wraps after about 216,000 lookups.
        if (t > p.take.duration)
            t = 0;
    }
}
BENCHMARK(BM_SmoothedPathPositionInOrder);

void BM_KeyframePathPosition(benchmark::State& state)
{
    const auto& p = prepared(60);
    const KeyframePath path(p.rests, aspectOf(p), p.cleaned);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(path.position(p.probes[i++ & 4095]));
    state.counters["keyframes"] = static_cast<double>(p.rests.size());
}
BENCHMARK(BM_KeyframePathPosition);

void BM_SmoothedPathFromKeyframes(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Both steps are timed, the keyframe path and the smoothing over it. The target is
        // declared first and so outlives the path built from it.
        const KeyframePath target(p.rests, aspectOf(p), p.cleaned);
        const CursorPath path(p.take.duration, SmoothingPreset::smooth, target.target());
        benchmark::DoNotOptimize(path.xs.data());
    }
    describe(state, p);
}
BENCHMARK(BM_SmoothedPathFromKeyframes)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_StraightPathBuild(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    // The second argument is the dead zone in points: {60, 400} is an hour-long take with a dead
    // zone of 400.
    const double deadzone = static_cast<double>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(StraightPath(p.cleaned, p.take.track.clicks, p.screen, deadzone, 0.08).moves.data());
    describe(state, p);
}
BENCHMARK(BM_StraightPathBuild)->Args({15, 10})->Args({30, 10})->Args({60, 10})->Args({1, 400})->Args({5, 400})->Args({60, 400})->Unit(benchmark::kMillisecond);

// The settle scan as first written: each run measured to its end.
void BM_StraightPathBuildFullRuns(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    const double deadzone = static_cast<double>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(straightMovesByFullRuns(p.cleaned, p.take.track.clicks, p.screen, deadzone, 0.08).data());
    // Outside the timed loop, so the check costs nothing in the figure. The moves must match
    // exactly, with no tolerance.
    const auto now = StraightPath(p.cleaned, p.take.track.clicks, p.screen, deadzone, 0.08).moves;
    if (now != straightMovesByFullRuns(p.cleaned, p.take.track.clicks, p.screen, deadzone, 0.08))
        state.SkipWithError("the two settle scans disagree");
    describe(state, p);
}
BENCHMARK(BM_StraightPathBuildFullRuns)->Args({15, 10})->Args({60, 10})->Args({1, 400})->Args({5, 400})->Unit(benchmark::kMillisecond);

// A pointer that wanders slowly about a 600-point square for the whole take, 240 samples a
// second: with a dead zone of 400 points each rest's run of nearby samples lasts many
// seconds, which the settle scan as first written measured to its end for every move.
const std::vector<CursorSample>& wander(int minutes)
{
    static std::map<int, std::vector<CursorSample>> made;
    auto& samples = made[minutes];
    if (samples.empty()) {
        std::mt19937_64 random(11);
        double x = 300, y = 300, angle = 0;
        for (double t = 0; t < minutes * 60.0; t += 1.0 / 240) {
            // The heading drifts by a small random turn per sample, while the speed stays at 200
            // points a second, about 0.83 points a step.
            angle += std::normal_distribution<double>(0, 0.2)(random);
            x += std::cos(angle) * 200.0 / 240;
            y += std::sin(angle) * 200.0 / 240;
            // Bounces off the left and right sides: pi minus the angle reverses the horizontal
            // motion and keeps the vertical, so a heading of 0 at the right side becomes pi. The
            // clamp puts the pointer back on the edge.
            if (x < 0 || x > 600)
                angle = std::numbers::pi - angle, x = std::clamp(x, 0.0, 600.0);
            // Negating the angle does the same for the top and bottom, reversing the vertical
            // motion alone.
            if (y < 0 || y > 600)
                angle = -angle, y = std::clamp(y, 0.0, 600.0);
            // Stored as fractions of a 1920 by 1080 screen. The benchmark must pass that same
            // size, or the 400-point dead zone would no longer fit the 600-point square.
            samples.push_back({t, x / 1920, y / 1080, 0});
        }
    }
    return samples;
}

void BM_StraightPathWander(benchmark::State& state)
{
    const auto& samples = wander(static_cast<int>(state.range(0)));
    const bool fullRuns = state.range(1) != 0;
    for (auto _ : state) {
        if (fullRuns)
            benchmark::DoNotOptimize(straightMovesByFullRuns(samples, {}, {1920, 1080}, 400, 0.08).data());
        else
            benchmark::DoNotOptimize(StraightPath(samples, {}, {1920, 1080}, 400, 0.08).moves.data());
    }
    // Runs for either value of the second argument, so even the 60-minute case goes through the
    // slow scan once, untimed, and takes longer than its figure shows.
    if (StraightPath(samples, {}, {1920, 1080}, 400, 0.08).moves != straightMovesByFullRuns(samples, {}, {1920, 1080}, 400, 0.08))
        state.SkipWithError("the two settle scans disagree");
    state.counters["samples"] = static_cast<double>(samples.size());
    state.counters["moves"] = static_cast<double>(StraightPath(samples, {}, {1920, 1080}, 400, 0.08).moves.size());
}
// Second argument 1: the settle scan as first written.
BENCHMARK(BM_StraightPathWander)->Args({1, 0})->Args({5, 0})->Args({15, 0})->Args({60, 0})->Args({1, 1})->Args({5, 1})->Args({15, 1})->Unit(benchmark::kMillisecond);

void BM_StraightPathPoint(benchmark::State& state)
{
    const auto& p = prepared(60);
    const StraightPath path(p.cleaned, p.take.track.clicks, p.screen, 10, 0.08);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(path.point(p.probes[i++ & 4095]));
}
BENCHMARK(BM_StraightPathPoint);

void BM_SmoothedPathFromStraight(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // As with the keyframes, the straight path is rebuilt in the loop and counts towards the
        // time.
        const StraightPath target(p.cleaned, p.take.track.clicks, p.screen, 10, 0.08);
        const CursorPath path(p.take.duration, SmoothingPreset::smooth, target.target());
        benchmark::DoNotOptimize(path.xs.data());
    }
    describe(state, p);
}
BENCHMARK(BM_SmoothedPathFromStraight)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_CaretTrackBuild(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CursorPolish::caretTrack(p.take.track, *p.take.track.carets).entries().data());
    describe(state, p);
}
BENCHMARK(BM_CaretTrackBuild)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_CaretTrackState(benchmark::State& state)
{
    const auto& p = prepared(60);
    // Built once before the loop, which then times the lookup alone.
    const auto track = CursorPolish::caretTrack(p.take.track, *p.take.track.carets);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(track.state(p.probes[i++ & 4095]));
}
BENCHMARK(BM_CaretTrackState);

// As the zoom camera asks: 240 times a second of the take, in order.
void BM_CaretTrackStateInOrder(benchmark::State& state)
{
    const auto& p = prepared(60);
    const auto track = CursorPolish::caretTrack(p.take.track, *p.take.track.carets);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.state(t));
        t += 1.0 / 240;
        if (t > p.take.duration)
            t = 0;
    }
}
BENCHMARK(BM_CaretTrackStateInOrder);

void BM_Circles(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CursorPolish::circles(p.take.track.samples, p.screen.x, p.screen.y));
    describe(state, p);
}
BENCHMARK(BM_Circles)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// The circle detector as first written: every candidate window measured in full.
void BM_CirclesFullScan(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(circlesByFullScan(p.take.track.samples, p.screen.x, p.screen.y));
    // The full scan runs again here and once more for the counter below, both untimed, so a run
    // lasts about three times the reported figure.
    if (!sameCircles(*CursorPolish::circles(p.take.track.samples, p.screen.x, p.screen.y),
                     circlesByFullScan(p.take.track.samples, p.screen.x, p.screen.y)))
        state.SkipWithError("the two circle detectors disagree");
    state.counters["circles"] = static_cast<double>(circlesByFullScan(p.take.track.samples, p.screen.x, p.screen.y).size());
    describe(state, p);
}
BENCHMARK(BM_CirclesFullScan)->Arg(1)->Arg(5)->Arg(15)->Unit(benchmark::kMillisecond)->Iterations(1);

// Everything the polish command does: the detectors, the polish, the hides and the pins.
void BM_WholePolish(benchmark::State& state)
{
    const auto& p = prepared(static_cast<int>(state.range(0)));
    const auto& track = p.take.track;
    std::vector<CursorHide> hides;
    // One hide per cut, from 5 to 8 s after the cut's start: a cut at 100 s gives a hide from 105
    // to 108.
    for (std::size_t i = 0; i < p.take.cuts.size(); ++i)
        hides.push_back({Uuid::make(), p.take.cuts[i].first + 5, p.take.cuts[i].first + 8});
    std::size_t keyframes = 0;
    for (auto _ : state) {
        // The inputs are filled anew on each pass, so the detectors that feed them are part of the
        // measured time.
        CursorPolish::Inputs in;
        in.clicks = p.clickTimes;
        in.keys = *track.keys;
        in.kinds = p.kinds;
        // Stuck carets are taken out before the merge, whose second list is empty here.
        const auto accessibility = VisualCarets::withoutStuckCarets(*track.carets, *track.keys, track.keyKinds);
        in.carets = CursorPolish::caretTrack(track, VisualCarets::merged(accessibility, {}));
        in.screenWidth = track.screenWidth;
        in.aspect = aspectOf(p);
        in.cuts = p.take.cuts;
        in.ignoring = CursorPolish::strayClicks(track);
        in.speaking = CursorPolish::speaking(p.take.envelope, 0.02);
        in.circles = *CursorPolish::circles(track.samples, track.screenWidth, track.screenHeight);
        in.targets = *track.clickTargets;
        in.screenHeight = track.screenHeight;
        auto result = CursorPolish::polished(p.rests, in);
        // Must follow the polish, whose report supplies the ends that the hides are stretched to.
        auto stretched = CursorPolish::stretchedHides(hides, result->report.ends);
        result->report.hidesExtended = stretched.second;
        // Takes the polished keyframes together with the rests they came from, so it has to be the
        // last step.
        const auto kept = CursorPolish::keepingPinned(result->keyframes, p.rests);
        // The count is kept outside the loop because the list itself ends with the iteration; the
        // last pass supplies the counter.
        keyframes = kept.size();
        benchmark::DoNotOptimize(kept.data());
    }
    describe(state, p);
    state.counters["rests in"] = static_cast<double>(p.rests.size());
    state.counters["rests out"] = static_cast<double>(keyframes);
}
BENCHMARK(BM_WholePolish)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qc::bench
