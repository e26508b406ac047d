// The settings summary and the pointer-path tools on a 30-minute 1080p take through the pipes
// of `quellcast --mcp`: get_settings, set_cursor_point on the recorded rests (the first call
// turns them into the edited path), polish of the whole path, and get_cursor_path of the
// polished path (its drawn places sampled from the edited video). Each reports the median and
// 95th percentile of one round trip. The movie is the one the reading tools' benchmark makes
// (QC_BENCH_LONG_MOVIE, default /tmp/quellcast-bench-long-1080p30.mov).
#include "agent/client/ServerProcess.h"
#include "model/pointer/CursorTrack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qc {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double takeSeconds = 1800;

// Half an hour of a busy take: the pointer circles slowly and stops for a second every 10 s,
// a click every 5 s and a burst of ten keys every 30 s.
CursorTrack busyHalfHour()
{
    CursorTrack track;
    track.screenWidth = 1920;
    track.screenHeight = 1080;
    for (int i = 0; i <= int(takeSeconds) * 60; ++i) {
        const double t = i / 60.0;
        const double moving = std::fmod(t, 10.0) < 9 ? t : std::floor(t / 10) * 10 + 9;
        track.samples.push_back({t, 0.5 + 0.3 * std::sin(moving / 3), 0.5 + 0.3 * std::cos(moving / 3), 0});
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
    track.captureMode = "display";
    return track;
}

struct Fixture {
    Fixture()
    {
        // A build named in QC_BUILD_DIR is measured instead, to compare two builds of the server.
        ::setenv("QC_BUILD_DIR", QC_BUILD_DIR, 0);
        const char* configured = std::getenv("QC_BENCH_LONG_MOVIE");
        const fs::path movie = configured ? configured : "/tmp/quellcast-bench-long-1080p30.mov";
        if (!fs::exists(movie))
            throw std::runtime_error("run bench_agent's reading-tool benchmarks first: they make " + movie.string());
        const fs::path folder = home.recordingsFolder() / "Path.quellcast";
        fs::create_directories(folder);
        fs::create_symlink(movie, folder / "screen.mov");
        if (!busyHalfHour().write(folder / "cursor.cast"))
            throw std::runtime_error("cannot write a pointer record");
        std::ofstream(folder / "edits.cast") << "{}";
        server = std::make_unique<test::ServerProcess>(home.environment());
    }
    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }

    // Seconds the server's live threads have run on a processor so far (its request and log
    // threads last as long as it does): unlike the round trip, this hardly changes with the
    // machine's load.
    double serverProcessorSeconds() const
    {
        double total = 0;
        const fs::path tasks = fs::path("/proc") / std::to_string(server->pid()) / "task";
        std::error_code error;
        for (const auto& task : fs::directory_iterator(tasks, error)) {
            std::ifstream stat(task.path() / "schedstat");
            double nanoseconds = 0;
            if (stat >> nanoseconds)
                total += nanoseconds / 1e9;
        }
        return total;
    }

    struct Took {
        Clock::duration wall;
        double processor = 0; // seconds
    };

    Took call(const std::string& tool, json arguments)
    {
        arguments["id"] = "Path";
        const int id = nextId++;
        const double processorBefore = serverProcessorSeconds();
        const auto start = Clock::now();
        server->call(id, tool, arguments);
        const json response = server->awaitResponse(id, std::chrono::minutes(10));
        const auto wall = Clock::now() - start;
        if (test::isToolError(response))
            throw std::runtime_error(tool + ": " + test::firstText(response));
        return {wall, serverProcessorSeconds() - processorBefore};
    }

    test::AgentHome home;
    std::unique_ptr<test::ServerProcess> server;
    int nextId = 1;
};

template <class Make>
void measure(benchmark::State& state, const std::string& tool, Make arguments)
{
    Fixture& fixture = Fixture::shared();
    std::vector<double> times;     // ms
    std::vector<double> processor; // ms
    int n = 0;
    for (auto _ : state) {
        const auto took = fixture.call(tool, arguments(n++));
        times.push_back(std::chrono::duration<double, std::milli>(took.wall).count());
        processor.push_back(took.processor * 1000);
        state.SetIterationTime(std::chrono::duration<double>(took.wall).count());
    }
    const auto at = [](std::vector<double> values, double fraction) {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
    };
    state.counters["median_ms"] = at(times, 0.5);
    state.counters["p95_ms"] = at(times, 0.95);
    // The server's processor time for the same calls, for figures taken on a busy machine.
    state.counters["cpu_median_ms"] = at(processor, 0.5);
    state.counters["cpu_p95_ms"] = at(processor, 0.95);
}

void BM_GetSettings(benchmark::State& state)
{
    measure(state, "get_settings", [](int) { return json::object(); });
}
BENCHMARK(BM_GetSettings)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SetCursorPoint(benchmark::State& state)
{
    measure(state, "set_cursor_point", [](int n) {
        char id[40];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", 10 + 7 * n);
        return json{{"point_id", id}, {"x", 0.5}};
    });
}
BENCHMARK(BM_SetCursorPoint)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_Polish(benchmark::State& state)
{
    measure(state, "polish", [](int) { return json::object(); });
}
BENCHMARK(BM_Polish)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_GetCursorPath(benchmark::State& state)
{
    measure(state, "get_cursor_path", [](int) { return json::object(); });
}
BENCHMARK(BM_GetCursorPath)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qc
