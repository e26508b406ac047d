#pragma once

// One agent home with `quellcast --mcp` running on it, driven through its pipes with the tests'
// client, and the figures every agent benchmark reports.

#include "agent/client/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace qc::bench {

using Clock = std::chrono::steady_clock;

class AgentSession {
public:
    // Points the server at this build's executable; the server starts with `start`, once the
    // home holds what it should find.
    AgentSession();

    void start();
    // One tool call on the recording `id`; a tool error throws, naming the tool.
    Clock::duration call(const std::string& id, const std::string& tool, nlohmann::json arguments);
    // One request of any method, its answer awaited.
    Clock::duration roundTrip(const std::string& method, const nlohmann::json& params);
    // Seconds the server has run on a processor so far: unlike a round trip, this hardly
    // changes with the machine's load.
    double serverProcessorSeconds() const;

    test::AgentHome home;
    std::unique_ptr<test::ServerProcess> server;
    // The server's processor time from its start to its answer to `initialize`, in milliseconds.
    double startProcessorMs = 0;

private:
    int nextId_ = 1;
};

// The median and 95th percentile of the round trips, in milliseconds.
void reportRoundTrips(benchmark::State& state, std::vector<Clock::duration> times);
// The median and 95th percentile of the server's processor time per call, and that of the first
// call, in milliseconds.
void reportProcessorTimes(benchmark::State& state, std::vector<double> milliseconds);

// Calls `tool` on the recording `id` once per iteration with the arguments `arguments(n)` makes
// for the n-th call, timing each call as the iteration's time, and reports the round trips and
// the server's processor time per call.
template <class Make>
void measureCalls(benchmark::State& state, AgentSession& session, const std::string& id, const std::string& tool,
                  Make arguments)
{
    std::vector<Clock::duration> times;
    std::vector<double> processor; // ms
    int n = 0;
    for (auto _ : state) {
        const double processorBefore = session.serverProcessorSeconds();
        const auto took = session.call(id, tool, arguments(n++));
        processor.push_back((session.serverProcessorSeconds() - processorBefore) * 1000);
        times.push_back(took);
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    reportRoundTrips(state, std::move(times));
    reportProcessorTimes(state, std::move(processor));
    state.counters["cpu_start_ms"] = session.startProcessorMs;
}

} // namespace qc::bench
