// The reading tools on a 30-minute 1080p take through the pipes of `quellcast --mcp`: the first
// get_activity and get_summary of a fresh server (which decode the screen video) and the same
// calls again (which must decode nothing), against the ffmpeg command decoding the movie once.
// The movie is made by ffmpeg the first time and kept at QC_BENCH_LONG_MOVIE (default
// /tmp/quellcast-bench-long-1080p30-recorder.mov), since making it takes minutes.
#include "AgentSession.h"
#include "LongTake.h"

#include <cstdlib>
#include <stdexcept>

namespace qc::bench {
namespace {

using json = nlohmann::json;

// The home with the take; each benchmark starts servers of its own on it.
struct InsightTake {
    AgentSession session;
    InsightTake() { makeLongTake(session.home.recordingsFolder(), "Long"); }
};

InsightTake& take()
{
    static InsightTake shared;
    return shared;
}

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
    const auto environment = take().session.home.environment();
    double first = 0;
    double second = 0;
    for (auto _ : state) {
        test::ServerProcess server(environment);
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
    const std::string command = "ffmpeg -loglevel error -i '" + longMovie().string() + "' -map 0:v -f null -";
    for (auto _ : state) {
        const auto started = Clock::now();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not decode the movie");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
}
BENCHMARK(BM_FfmpegDecodesTheMovie)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace qc::bench
