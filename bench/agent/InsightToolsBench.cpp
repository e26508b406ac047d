// The reading tools on a 30-minute 1080p take through the pipes of `quellcast --mcp`: the first
// get_activity and get_summary of a fresh server (which decode the screen video) and the same
// calls again (which must decode nothing), against the ffmpeg command decoding the movie once.
// The movie is made by ffmpeg the first time and kept at QC_BENCH_LONG_MOVIE (default
// /tmp/quellcast-bench-long-1080p30.mov), since making it takes minutes.
#include "agent/client/ServerProcess.h"
#include "model/pointer/CursorTrack.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace qc {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double takeSeconds = 1800;

fs::path longMovie()
{
    const char* configured = std::getenv("QC_BENCH_LONG_MOVIE");
    const fs::path movie = configured ? configured : "/tmp/quellcast-bench-long-1080p30.mov";
    if (fs::exists(movie))
        return movie;
    const fs::path part = movie.parent_path() / (movie.stem().string() + ".part.mov");
    const std::string make =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -f lavfi -i anullsrc=r=48000:cl=stereo "
        "-f lavfi -i sine=f=440:r=48000 -t 1800 -map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
        "-c:a aac '" + part.string() + "'";
    if (std::system(make.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make the benchmark's movie");
    fs::rename(part, movie);
    return movie;
}

// Half an hour of a busy take: 60 pointer samples a second, a click every 5 s, a typing burst
// of ten keys every 30 s.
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
            track.keyKinds->push_back(k == 9 ? 4 : 0);
        }
    track.audioTracks = std::vector<std::string>{"system", "mic"};
    return track;
}

struct Fixture {
    Fixture()
    {
        ::setenv("QC_BUILD_DIR", QC_BUILD_DIR, 1);
        movie = longMovie();
        const fs::path folder = home.recordingsFolder() / "Long.quellcast";
        fs::create_directories(folder);
        fs::create_symlink(movie, folder / "screen.mov");
        if (!busyHalfHour().write(folder / "cursor.cast"))
            throw std::runtime_error("cannot write a pointer record");
    }
    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }
    test::AgentHome home;
    fs::path movie;
};

double secondsOf(test::ServerProcess& server, int id, const char* tool)
{
    const auto started = Clock::now();
    server.call(id, tool, {{"id", "Long"}});
    const json response = server.awaitResponse(id, std::chrono::minutes(20));
    if (test::isToolError(response))
        throw std::runtime_error(test::firstText(response));
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// A fresh server, so its first call finds nothing measured yet. One run each: a first call
// decodes half an hour of 1080p.
void firstAndSecondCalls(benchmark::State& state, const char* tool)
{
    Fixture& fixture = Fixture::shared();
    double first = 0;
    double second = 0;
    for (auto _ : state) {
        test::ServerProcess server(fixture.home.environment());
        server.send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "ping"}});
        server.awaitResponse(0);
        first = secondsOf(server, 1, tool);
        second = secondsOf(server, 2, tool);
        state.SetIterationTime(first);
    }
    state.counters["first_s"] = first;
    state.counters["second_ms"] = second * 1000;
}

void BM_ActivityCalls(benchmark::State& state)
{
    firstAndSecondCalls(state, "get_activity");
}
BENCHMARK(BM_ActivityCalls)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_SummaryCalls(benchmark::State& state)
{
    firstAndSecondCalls(state, "get_summary");
}
BENCHMARK(BM_SummaryCalls)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The reference: ffmpeg decoding every picture of the movie once, on its own threads.
void BM_FfmpegDecodesTheMovie(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const std::string command = "ffmpeg -loglevel error -i '" + fixture.movie.string() + "' -map 0:v -f null -";
    for (auto _ : state) {
        const auto started = Clock::now();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not decode the movie");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
}
BENCHMARK(BM_FfmpegDecodesTheMovie)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace qc
