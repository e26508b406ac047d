// The editing tools on a 30-minute 1080p take through the pipes of `quellcast --mcp`: add_zoom
// on a new span each time (its edge trim is measured from three pictures), cut with the
// default passes (the picture across the cut, the voice off the microphone track), a seamless
// cut (the pictures within 0.5 s of both edges), speed_up_typing over a burst of keys, a batch
// of 20 mixed calls and one of 10 zooms and 10 cuts. Each reports the median and 95th
// percentile of one round trip. The first cut of a server measures the microphone's loudness
// over the whole take, once; it is timed on its own as first_cut_s. That first call also
// starts the server reading the take's small pictures in the background, from its start; the
// picture-reading calls here work on spans from the end of the take backwards, ahead of that
// reading, so each decodes its own pictures. The same calls are measured again on a second
// server after get_activity, as an agent reads a take before it edits it: the server then keeps
// small pictures of the whole take (get_activity waits for the background reading; its time is
// activity_s, and the server's resident memory before and after it rss_before_mb and
// rss_after_mb). The reference is the ffmpeg command reading one picture at the same kind of
// time.
#include "AgentSession.h"
#include "LongTake.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace qc::bench {
namespace {

using json = nlohmann::json;

struct EditTake {
    AgentSession session;
    double firstCut = 0;
    EditTake()
    {
        makeLongTake(session.home.recordingsFolder(), "Long");
        session.start();
        firstCut = std::chrono::duration<double>(session.call("Long", "cut", {{"start", 1700}, {"end", 1701}})).count();
    }
};

EditTake& take()
{
    static EditTake shared;
    return shared;
}

// A second server on the same movie that has answered get_activity once (it decodes the whole
// take), timed as activity_s.
struct ReadTake {
    AgentSession session;
    double firstCut = 0;
    double activity = 0;
    double rssBefore = 0;
    double rssAfter = 0;
    ReadTake()
    {
        makeLongTake(session.home.recordingsFolder(), "Read");
        session.start();
        rssBefore = residentMegabytes(session);
        activity = std::chrono::duration<double>(session.call("Read", "get_activity", {{"resolution", 60}})).count();
        rssAfter = residentMegabytes(session);
        firstCut = std::chrono::duration<double>(session.call("Read", "cut", {{"start", 1700}, {"end", 1701}})).count();
    }

    // The server's resident memory (VmRSS), in MB.
    static double residentMegabytes(const AgentSession& session)
    {
        std::ifstream status("/proc/" + std::to_string(session.server->pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024;
        return 0;
    }
};

ReadTake& readTake()
{
    static ReadTake shared;
    return shared;
}

// Each call of a benchmark works on its own stretch of the take, so that none overlaps another
// and none finds a measurement of an earlier one.
template <class Make>
void measure(benchmark::State& state, const std::string& tool, Make arguments)
{
    measureCalls(state, take().session, "Long", tool, arguments);
    state.counters["first_cut_s"] = take().firstCut;
}

void BM_AddZoom(benchmark::State& state)
{
    measure(state, "add_zoom", [](int n) { return json{{"start", 1772.0 - 30 * n}, {"end", 1774.0 - 30 * n}}; });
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
    measure(state, "cut", [](int n) { return json{{"start", 1775.0 - 30 * n}, {"end", 1776.0 - 30 * n}}; });
}
BENCHMARK(BM_Cut)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SeamlessCut(benchmark::State& state)
{
    measure(state, "cut", [](int n) { return json{{"start", 1777.3 - 30 * n}, {"end", 1778.1 - 30 * n}, {"seamless", true}}; });
}
BENCHMARK(BM_SeamlessCut)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

template <class Make>
void measureRead(benchmark::State& state, const std::string& tool, Make arguments)
{
    measureCalls(state, readTake().session, "Read", tool, arguments);
    state.counters["first_cut_s"] = readTake().firstCut;
    state.counters["activity_s"] = readTake().activity;
    state.counters["rss_before_mb"] = readTake().rssBefore;
    state.counters["rss_after_mb"] = readTake().rssAfter;
}

void BM_AddZoomAfterActivity(benchmark::State& state)
{
    measureRead(state, "add_zoom", [](int n) { return json{{"start", 2.0 + 30 * n}, {"end", 4.0 + 30 * n}}; });
}
BENCHMARK(BM_AddZoomAfterActivity)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_CutAfterActivity(benchmark::State& state)
{
    measureRead(state, "cut", [](int n) { return json{{"start", 5.0 + 30 * n}, {"end", 6.0 + 30 * n}}; });
}
BENCHMARK(BM_CutAfterActivity)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_SeamlessCutAfterActivity(benchmark::State& state)
{
    measureRead(state, "cut", [](int n) { return json{{"start", 7.3 + 30 * n}, {"end", 8.1 + 30 * n}, {"seamless", true}}; });
}
BENCHMARK(BM_SeamlessCutAfterActivity)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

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

// Ten zooms and ten cuts in one batch, each pair on a 30 s stretch of its own.
void BM_BatchOfTenZoomsAndTenCuts(benchmark::State& state)
{
    measure(state, "batch", [](int n) {
        const double base = 1020.0 + 300.0 * n;
        json calls = json::array();
        for (int i = 0; i < 10; ++i) {
            const double at = base + 30.0 * i;
            calls.push_back({{"tool", "add_zoom"}, {"arguments", {{"start", at + 17}, {"end", at + 19}}}});
            calls.push_back({{"tool", "cut"}, {"arguments", {{"start", at + 21}, {"end", at + 22}}}});
        }
        return json{{"calls", calls}};
    });
}
BENCHMARK(BM_BatchOfTenZoomsAndTenCuts)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_BatchOfTenZoomsAndTenCutsAfterActivity(benchmark::State& state)
{
    measureRead(state, "batch", [](int n) {
        const double base = 1020.0 + 300.0 * n;
        json calls = json::array();
        for (int i = 0; i < 10; ++i) {
            const double at = base + 30.0 * i;
            calls.push_back({{"tool", "add_zoom"}, {"arguments", {{"start", at + 17}, {"end", at + 19}}}});
            calls.push_back({{"tool", "cut"}, {"arguments", {{"start", at + 21}, {"end", at + 22}}}});
        }
        return json{{"calls", calls}};
    });
}
BENCHMARK(BM_BatchOfTenZoomsAndTenCutsAfterActivity)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The reference: ffmpeg reading one picture of the movie (the seek, the decode from the key
// picture before it, the process start), at the times the cuts start.
void BM_FfmpegOnePicture(benchmark::State& state)
{
    std::vector<Clock::duration> times;
    int n = 0;
    for (auto _ : state) {
        const std::string command = "ffmpeg -loglevel error -ss " + std::to_string(5.0 + 30 * n++) + " -i '" +
                                    longMovie().string() + "' -frames:v 1 -f null -";
        const auto started = Clock::now();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not read a picture of the movie");
        times.push_back(Clock::now() - started);
        state.SetIterationTime(std::chrono::duration<double>(times.back()).count());
    }
    reportRoundTrips(state, std::move(times));
}
BENCHMARK(BM_FfmpegOnePicture)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qc::bench
