// The settings summary and the pointer-path tools on a 30-minute 1080p take through the pipes
// of `quellcast --mcp`: get_settings, set_cursor_point on the recorded rests (the first call
// turns them into the edited path), polish of the whole path, and get_cursor_path of the
// polished path (its drawn places sampled from the edited video). Each reports the median and
// 95th percentile of one round trip.
#include "AgentSession.h"
#include "LongTake.h"

#include <cstdio>

namespace qc::bench {
namespace {

using json = nlohmann::json;

// One server for every benchmark of this file, stopped and its home removed at exit.
struct PathTake {
    AgentSession session;
    PathTake()
    {
        makeLongTake(session.home.recordingsFolder(), "Path");
        session.start();
    }
};

AgentSession& session()
{
    static PathTake take;
    return take.session;
}

template <class Make>
void measure(benchmark::State& state, const std::string& tool, Make arguments)
{
    measureCalls(state, session(), "Path", tool, arguments);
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
} // namespace qc::bench
