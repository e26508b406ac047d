#include "AgentSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace qc::bench {

AgentSession::AgentSession()
{
    // A build named in QC_BUILD_DIR is measured instead, so two builds of the server can be
    // compared side by side at the same load.
    ::setenv("QC_BUILD_DIR", QC_BUILD_DIR, 0);
}

double AgentSession::serverProcessorSeconds() const
{
    // The server's request and log threads live as long as it does, so the sum over its live
    // threads is its processor time so far.
    double total = 0;
    const auto tasks = std::filesystem::path("/proc") / std::to_string(server->pid()) / "task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds)
            total += nanoseconds / 1e9;
    }
    return total;
}

void AgentSession::start()
{
    server = std::make_unique<test::ServerProcess>(home.environment());
    // Every client opens with `initialize` and waits for its answer before calling a tool. The
    // server answers nothing before it has loaded its libraries, so without the handshake the
    // first measured call would carry the whole program start.
    roundTrip("initialize", {{"protocolVersion", "2025-06-18"}, {"clientInfo", {{"name", "bench_agent"}}}});
    server->send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    startProcessorMs = serverProcessorSeconds() * 1000;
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

namespace {

// The nearest-rank percentile: the smallest value with at least `fraction` of the values at or
// below it. (Indexing by fraction * count instead takes one rank too high: the "95th percentile"
// of 20 round trips would be the slowest of them.)
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(fraction * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

} // namespace

void reportRoundTrips(benchmark::State& state, std::vector<Clock::duration> times)
{
    if (times.empty())
        return;
    std::vector<double> milliseconds;
    for (const auto time : times)
        milliseconds.push_back(std::chrono::duration<double, std::milli>(time).count());
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
}

void reportProcessorTimes(benchmark::State& state, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
        return;
    state.counters["cpu_median_ms"] = percentile(milliseconds, 0.5);
    state.counters["cpu_p95_ms"] = percentile(milliseconds, 0.95);
    // The first call reads what later ones find kept, so it is usually the slowest.
    state.counters["cpu_first_ms"] = milliseconds.front();
}

} // namespace qc::bench
