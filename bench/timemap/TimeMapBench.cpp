/*
 * Times how long a TimeMap takes to build from made-up edits, and how long look-ups in a finished
 * one take. makeRecording draws keys, typing edits, cuts and holds from a fixed seed, and
 * buildTimeMap turns one such recording into a map again on each iteration, with the keys in time
 * order or shuffled. The look-up benchmarks share the one-hour map that hourMap keeps; output and
 * source are asked for random times prepared before the timed loop.
 */
#include "model/timemap/TimeMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace qc {
namespace {

// The edits of a busy recording, at the density of an hour with 20,000 key presses, 200 typing
// edits, 500 cuts and 50 holds, scaled to the recording's length.
struct Recording {
    double duration = 0;
    std::vector<TypingEdit> edits;
    std::vector<double> keys;
    std::vector<KeyKind> kinds;
    std::vector<CutEdit> cuts;
    std::vector<FrameHold> holds;

    TimeMap build() const { return TimeMap(duration, edits, keys, std::span<const KeyKind>(kinds), cuts, holds); }
};

// Moves each key together with its kind, since the two vectors are matched by index. `order` must
// hold every index of r.keys once: {2, 0, 1} puts the third key first.
void reorderKeys(Recording& r, const std::vector<std::size_t>& order)
{
    std::vector<double> keys;
    std::vector<KeyKind> kinds;
    for (const std::size_t i : order) {
        keys.push_back(r.keys[i]);
        kinds.push_back(r.kinds[i]);
    }
    r.keys = std::move(keys);
    r.kinds = std::move(kinds);
}

Recording makeRecording(double minutes, bool shuffleKeys)
{
    // The fixed seed repeats the same draws on every run, so adding or moving a call to uniform
    // changes everything drawn after it.
    std::mt19937_64 random(42);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const double hours = minutes / 60;
    // Rounds down, but to no less than 1: for one minute, 200 an hour becomes 3, and 50 an hour
    // (0.83) becomes 1.
    const auto scaled = [&](double perHour) { return std::max<std::size_t>(1, static_cast<std::size_t>(perHour * hours)); };

    Recording r;
    r.duration = minutes * 60;
    const std::size_t editCount = scaled(200);
    const std::size_t keyCount = scaled(20000);
    // Typing happens in bursts; each typing edit covers one burst, and a few bursts stay unedited.
    const std::size_t burstCount = editCount + editCount / 5 + 1;
    const double slot = r.duration / static_cast<double>(burstCount);
    for (std::size_t b = 0; b < burstCount; ++b) {
        // The first bursts take the remainder: for an hour, 20,000 keys over 241 bursts give 82
        // each, and the first 238 get one more.
        const std::size_t keys = keyCount / burstCount + (b < keyCount % burstCount ? 1 : 0);
        // Each burst fills about half of its share of the recording.
        const double rate = static_cast<double>(std::max<std::size_t>(keys, 1)) / (slot * 0.5);
        const double start = slot * static_cast<double>(b) + uniform(0, slot * 0.3);
        double t = start;
        for (std::size_t k = 0; k < keys; ++k) {
            r.keys.push_back(t);
            const double p = uniform(0, 1);
            r.kinds.push_back(p < 0.1 ? KeyKind::deleteKey : p < 0.13 ? KeyKind::navigation
                              : p < 0.25 ? KeyKind::space : KeyKind::character);
            t += std::exponential_distribution<double>(rate)(random);
        }
        // The unedited bursts are the last ones, 41 of 241 for an hour. Here t already lies one
        // random gap past the last key.
        if (b < editCount) {
            TypingEdit edit{Uuid::make(), start - 0.15, t + 0.4, 14, true, true, std::nullopt};
            if (b % 3 == 0)
                edit.speechUntil = start + (t - start) * 0.6;
            r.edits.push_back(edit);
        }
    }
    // The pointer record keeps keys as they were captured, in time order; the map must also
    // cope with them in any order.
    std::vector<std::size_t> order(r.keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (shuffleKeys) {
        // A generator of its own leaves `random` untouched, so cuts and holds get the same times
        // whether the keys are sorted or shuffled.
        std::mt19937_64 shuffling(7);
        std::shuffle(order.begin(), order.end(), shuffling);
    } else {
        // Gaps are random, so a long burst can run into the next one and leave keys out of order
        // until this sort.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return r.keys[a] < r.keys[b]; });
    }
    reorderKeys(r, order);

    const auto transitions = CutEdit::Transition::all();
    for (std::size_t c = 0; c < scaled(500); ++c) {
        const double start = uniform(0, r.duration);
        r.cuts.push_back({Uuid::make(), start, start + uniform(0.2, 3), transitions[c % transitions.size()],
                          uniform(0.1, 1.5), CutEdit::Direction::automatic, c % 2 == 0});
    }
    // The first hold sits at -1, outside the recording. As scaled gives at least 1, every length
    // covers this case.
    for (std::size_t h = 0; h < scaled(50); ++h)
        r.holds.push_back({Uuid::make(), h == 0 ? -1 : uniform(0, r.duration), uniform(0.5, 3)});
    return r;
}

void buildTimeMap(benchmark::State& state, bool shuffleKeys)
{
    const Recording recording = makeRecording(static_cast<double>(state.range(0)), shuffleKeys);
    std::size_t slices = 0;
    for (auto _ : state) {
        TimeMap map = recording.build();
        slices = map.slices().size();
        benchmark::DoNotOptimize(map);
    }
    state.counters["keys"] = static_cast<double>(recording.keys.size());
    state.counters["edits"] = static_cast<double>(recording.edits.size());
    state.counters["cuts"] = static_cast<double>(recording.cuts.size());
    state.counters["slices"] = static_cast<double>(slices);
}

// Argument: the recording's length in minutes.
void BM_BuildTimeMap(benchmark::State& state)
{
    buildTimeMap(state, false);
}
BENCHMARK(BM_BuildTimeMap)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_BuildTimeMapUnsortedKeys(benchmark::State& state)
{
    buildTimeMap(state, true);
}
BENCHMARK(BM_BuildTimeMapUnsortedKeys)->Arg(1)->Arg(5)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

const TimeMap& hourMap()
{
    static const TimeMap map = makeRecording(60, false).build();
    return map;
}

std::vector<double> randomTimes(double end)
{
    std::mt19937_64 random(7);
    // The size must stay a power of two: the look-up loops wrap their index with a mask, so 4095 +
    // 1 becomes 0.
    std::vector<double> times(4096);
    for (double& t : times)
        t = std::uniform_real_distribution<double>(0, end)(random);
    return times;
}

void BM_Output(benchmark::State& state)
{
    const TimeMap& map = hourMap();
    const auto times = randomTimes(3600);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.output(times[i]));
        i = (i + 1) & (times.size() - 1);
    }
    state.counters["slices"] = static_cast<double>(map.slices().size());
}
BENCHMARK(BM_Output);

void BM_Source(benchmark::State& state)
{
    const TimeMap& map = hourMap();
    // source is asked for output times, so the range ends at the map's output duration, not at
    // 3600.
    const auto times = randomTimes(map.outputDuration());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.source(times[i]));
        i = (i + 1) & (times.size() - 1);
    }
}
BENCHMARK(BM_Source);

void BM_ContinuousSlices(benchmark::State& state)
{
    const TimeMap& map = hourMap();
    for (auto _ : state) {
        auto slices = map.continuousSlices([](double, double, double length) { return length * 0.4; });
        benchmark::DoNotOptimize(slices);
    }
}
BENCHMARK(BM_ContinuousSlices)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qc
