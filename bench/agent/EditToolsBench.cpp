// The editing tools on a 30-minute 1080p take through the pipes of `quellcast --mcp`: add_zoom
// on a new span each time (its edge trim is measured from three pictures), cut with the
// default passes (the picture across the cut, the voice off the microphone track),
// speed_up_typing over a burst of keys, and a batch of 20 mixed calls. Each reports the median
// and 95th percentile of one round trip. The first cut of a server measures the microphone's
// loudness over the whole take, once; it is timed on its own as first_cut_s. The movie is the
// one the reading tools' benchmark makes (QC_BENCH_LONG_MOVIE, default
// /tmp/quellcast-bench-long-1080p30.mov); this benchmark expects it to exist.
#include "agent/client/ServerProcess.h"
#include "model/pointer/CursorTrack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qc {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double takeSeconds = 1800;

// Half an hour of a busy take: 60 pointer samples a second, a click every 5 s, a burst of ten
// keys every 30 s (one typo in each), and a microphone track.
CursorTrack busyHalfHour()
{
    CursorTrack track;
    track.screenWidth = 1920;
    track.screenHeight = 1080;
    for (int i = 0; i <= int(takeSeconds) * 60; ++i) {
        const double t = i / 60.0;
        track.samples.push_back({t, 0.5 + 0.3 * std::sin(t / 3), 0.5 + 0.3 * std::cos(t / 3), 0});
    }
    for (int i = 0; i < int(takeSeconds / 5); ++i)
        track.clicks.push_back({5.0 * i + 0.5, 0.4, 0.6, 0});
    track.keys.emplace();
    track.keyKinds.emplace();
    for (int burst = 0; burst < int(takeSeconds / 30); ++burst)
        for (int k = 0; k < 10; ++k) {
            track.keys->push_back(30.0 * burst + 10 + 0.15 * k);
            track.keyKinds->push_back(k == 5 ? 1 : 0);
        }
    track.audioTracks = std::vector<std::string>{"system", "mic"};
    // As this program's takes say: whether a window was recorded needs no picture.
    track.captureMode = "display";
    return track;
}

struct Fixture {
    Fixture()
    {
        ::setenv("QC_BUILD_DIR", QC_BUILD_DIR, 1);
        const char* configured = std::getenv("QC_BENCH_LONG_MOVIE");
        const fs::path movie = configured ? configured : "/tmp/quellcast-bench-long-1080p30.mov";
        if (!fs::exists(movie))
            throw std::runtime_error("run bench_agent's reading-tool benchmarks first: they make " + movie.string());
        const fs::path folder = home.recordingsFolder() / "Long.quellcast";
        fs::create_directories(folder);
        fs::create_symlink(movie, folder / "screen.mov");
        if (!busyHalfHour().write(folder / "cursor.cast"))
            throw std::runtime_error("cannot write a pointer record");
        std::ofstream(folder / "edits.cast") << "{}";
        server = std::make_unique<test::ServerProcess>(home.environment());
        const auto started = Clock::now();
        call("cut", {{"start", 1700}, {"end", 1701}});
        firstCut = std::chrono::duration<double>(Clock::now() - started).count();
    }
    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }

    Clock::duration call(const std::string& tool, json arguments)
    {
        arguments["id"] = "Long";
        const int id = nextId++;
        const auto start = Clock::now();
        server->call(id, tool, arguments);
        const json response = server->awaitResponse(id, std::chrono::minutes(10));
        if (test::isToolError(response))
            throw std::runtime_error(tool + ": " + test::firstText(response));
        return Clock::now() - start;
    }

    test::AgentHome home;
    std::unique_ptr<test::ServerProcess> server;
    int nextId = 1;
    double firstCut = 0;
};

void report(benchmark::State& state, std::vector<Clock::duration> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) {
        const std::size_t index = std::min(times.size() - 1, std::size_t(fraction * double(times.size())));
        return std::chrono::duration<double, std::milli>(times[index]).count();
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["first_cut_s"] = Fixture::shared().firstCut;
}

// Each call of a benchmark works on its own stretch of the take, so that none overlaps another
// and none finds a measurement of an earlier one.
template <class Make>
void measure(benchmark::State& state, const std::string& tool, Make arguments)
{
    Fixture& fixture = Fixture::shared();
    std::vector<Clock::duration> times;
    int n = 0;
    for (auto _ : state) {
        const auto took = fixture.call(tool, arguments(n++));
        times.push_back(took);
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    report(state, std::move(times));
}

void BM_AddZoom(benchmark::State& state)
{
    measure(state, "add_zoom", [](int n) { return json{{"start", 2.0 + 30 * n}, {"end", 4.0 + 30 * n}}; });
}
BENCHMARK(BM_AddZoom)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The same with the trim given: what the tool costs without reading pictures.
void BM_AddZoomTrimGiven(benchmark::State& state)
{
    measure(state, "add_zoom", [](int n) { return json{{"start", 24.0 + 30 * n}, {"end", 26.0 + 30 * n}, {"edge_trim", 2}}; });
}
BENCHMARK(BM_AddZoomTrimGiven)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_Cut(benchmark::State& state)
{
    measure(state, "cut", [](int n) { return json{{"start", 5.0 + 30 * n}, {"end", 6.0 + 30 * n}}; });
}
BENCHMARK(BM_Cut)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SpeedUpTyping(benchmark::State& state)
{
    measure(state, "speed_up_typing", [](int n) { return json{{"start", 9.9 + 30 * n}, {"end", 11.5 + 30 * n}}; });
}
BENCHMARK(BM_SpeedUpTyping)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// Twenty calls in one batch: five of each kind above and five hidden-pointer blocks, on a
// stretch of its own per batch.
void BM_BatchOfTwenty(benchmark::State& state)
{
    measure(state, "batch", [](int n) {
        const double base = 900.0 + 180.0 * n;
        json calls = json::array();
        for (int i = 0; i < 5; ++i) {
            const double at = base + 30.0 * i;
            calls.push_back({{"tool", "add_zoom"}, {"arguments", {{"start", at + 12}, {"end", at + 14}}}});
            calls.push_back({{"tool", "cut"}, {"arguments", {{"start", at + 15}, {"end", at + 16}}}});
            calls.push_back({{"tool", "speed_up_typing"}, {"arguments", {{"start", at + 9.9}, {"end", at + 11.5}}}});
            calls.push_back({{"tool", "hide_cursor"}, {"arguments", {{"start", at + 20}, {"end", at + 21}}}});
        }
        return json{{"calls", calls}};
    });
}
BENCHMARK(BM_BatchOfTwenty)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qc
