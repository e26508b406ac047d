#include "AgentSession.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace qc::bench {

AgentSession::AgentSession()
{
    ::setenv("QC_BUILD_DIR", QC_BUILD_DIR, 1);
}

void AgentSession::start()
{
    server = std::make_unique<test::ServerProcess>(home.environment());
}

Clock::duration AgentSession::call(const std::string& id, const std::string& tool, nlohmann::json arguments)
{
    arguments["id"] = id;
    const int request = nextId_++;
    const auto started = Clock::now();
    server->call(request, tool, arguments);
    const nlohmann::json response = server->awaitResponse(request, std::chrono::minutes(10));
    if (test::isToolError(response))
        throw std::runtime_error(tool + ": " + test::firstText(response));
    return Clock::now() - started;
}

Clock::duration AgentSession::roundTrip(const std::string& method, const nlohmann::json& params)
{
    const int request = nextId_++;
    const auto started = Clock::now();
    server->send({{"jsonrpc", "2.0"}, {"id", request}, {"method", method}, {"params", params}});
    server->awaitResponse(request);
    return Clock::now() - started;
}

void reportRoundTrips(benchmark::State& state, std::vector<Clock::duration> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) {
        const std::size_t index = std::min(times.size() - 1, std::size_t(fraction * double(times.size())));
        return std::chrono::duration<double, std::milli>(times[index]).count();
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
}

} // namespace qc::bench
