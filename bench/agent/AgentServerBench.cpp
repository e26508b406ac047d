// Round trips through the pipes of `quellcast --mcp`: list_recordings over 200 recordings, a
// conversion of eight output times to recording time on an edited take, and, as the floor of
// every call, a ping. Each benchmark reports the median and 95th percentile of one round trip.
#include "AgentSession.h"
#include "model/pointer/CursorTrack.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace qc::bench {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int recordingCount = 200;

// A busy minute: 60 pointer samples a second, a click every 2 s, a key press every 0.2 s.
CursorTrack busyMinute()
{
    CursorTrack track;
    track.screenWidth = 1920;
    track.screenHeight = 1080;
    for (int i = 0; i <= 60 * 60; ++i) {
        CursorSample sample;
        sample.t = i / 60.0;
        sample.x = 0.5 + 0.3 * std::sin(sample.t);
        sample.y = 0.5 + 0.3 * std::cos(sample.t);
        track.samples.push_back(sample);
    }
    for (int i = 0; i < 30; ++i)
        track.clicks.push_back(ClickEvent{2.0 * i, 0.5, 0.5, 0});
    track.keys.emplace();
    track.keyKinds.emplace();
    for (int i = 0; i < 300; ++i) {
        track.keys->push_back(0.2 * i);
        track.keyKinds->push_back(i % 5);
    }
    track.audioTracks = std::vector<std::string>{"system"};
    return track;
}

// Twenty cuts and ten typing speed-ups over the minute.
std::string busyEdits()
{
    json cuts = json::array();
    json typing = json::array();
    for (int i = 0; i < 20; ++i)
        cuts.push_back({{"id", "6F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A" + std::to_string(10 + i)},
                        {"start", 2.8 * i + 0.5}, {"end", 2.8 * i + 1.0}});
    for (int i = 0; i < 10; ++i)
        typing.push_back({{"id", "7F1A3B4C-2D5E-4F60-8A7B-9C0D1E2F3A" + std::to_string(10 + i)},
                          {"start", 6.0 * i + 1.5}, {"end", 6.0 * i + 3.0}, {"pace", 3}});
    return json{{"cuts", cuts}, {"typing", typing}}.dump();
}

// Two hundred recordings of the busy minute, the first edited.
struct Fixture {
    AgentSession session;
    test::AgentHome& home = session.home;

    Fixture()
    {
        // One 1080p movie, shared by every package through hard links.
        const fs::path movie = home.home() / "screen.mov";
        const std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=30 -t 60 "
                                 "-c:v libx264 -preset ultrafast -pix_fmt yuv420p '" + movie.string() + "'";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not make the benchmark's movie");
        const CursorTrack track = busyMinute();
        for (int i = 0; i < recordingCount; ++i) {
            const fs::path folder = home.recordingsFolder() / ("Take " + std::to_string(i) + ".quellcast");
            fs::create_directories(folder);
            fs::create_hard_link(movie, folder / "screen.mov");
            if (!track.write(folder / "cursor.cast"))
                throw std::runtime_error("cannot write a pointer record");
        }
        std::ofstream(home.recordingsFolder() / "Take 0.quellcast" / "edits.cast") << busyEdits();
        session.start();
    }

    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }

    Clock::duration roundTrip(const std::string& method, const json& params) { return session.roundTrip(method, params); }
};

void measure(benchmark::State& state, const std::string& method, const json& params)
{
    Fixture& fixture = Fixture::shared();
    fixture.roundTrip(method, params); // warm the page cache and the server
    std::vector<Clock::duration> times;
    for (auto _ : state)
        times.push_back(fixture.roundTrip(method, params));
    reportRoundTrips(state, std::move(times));
}

void Ping(benchmark::State& state)
{
    measure(state, "ping", json::object());
}

void ListRecordings(benchmark::State& state)
{
    measure(state, "tools/call", {{"name", "list_recordings"}, {"arguments", {{"limit", recordingCount}}}});
}

// get_frames in output time: the eight times converted through the take's time map, then eight
// 1024-wide frames decoded, scaled and encoded.
void TimelineConversion(benchmark::State& state)
{
    measure(state, "tools/call",
            {{"name", "get_frames"},
             {"arguments", {{"id", "Take 0"}, {"timebase", "output"}, {"times", {1, 5, 10, 15, 20, 25, 30, 35}}}}});
}

// A time somewhere in the minute that differs from call to call, so no call reuses a decoded
// picture.
double spreadTime(int call)
{
    return std::fmod(7.3 * call, 59.0);
}

// One 1280-wide frame of the 1080p take, as a JPEG image item.
void Frame1280(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const auto params = [](int call) {
        return json{{"name", "get_frames"}, {"arguments", {{"id", "Take 1"}, {"times", {spreadTime(call)}}, {"max_width", 1280}}}};
    };
    fixture.roundTrip("tools/call", params(0));
    std::vector<Clock::duration> times;
    int call = 1;
    for (auto _ : state)
        times.push_back(fixture.roundTrip("tools/call", params(call++)));
    reportRoundTrips(state, std::move(times));
}

// The reference for a frame: the ffmpeg command doing the same work (seek, decode one picture,
// scale to 1280 wide, write a JPEG), process start included.
void ReferenceFfmpegFrame1280(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const fs::path movie = fixture.home.home() / "screen.mov";
    const fs::path out = fixture.home.home() / "frame.jpg";
    std::vector<Clock::duration> times;
    int call = 1;
    for (auto _ : state) {
        const std::string command = "ffmpeg -loglevel error -y -ss " + std::to_string(spreadTime(call++)) + " -i '" +
                                    movie.string() + "' -frames:v 1 -vf scale=1280:-2 -q:v 5 '" + out.string() + "'";
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("ffmpeg could not draw the reference frame");
        times.push_back(Clock::now() - start);
    }
    reportRoundTrips(state, std::move(times));
}

// The reference for list_recordings: reading and parsing the 200 pointer records with the same
// JSON library on one thread of this process, without the server.
void ReferenceParseAllPointerRecords(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    std::vector<Clock::duration> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < recordingCount; ++i) {
            std::ifstream file(fixture.home.recordingsFolder() / ("Take " + std::to_string(i) + ".quellcast") / "cursor.cast");
            benchmark::DoNotOptimize(json::parse(file));
        }
        times.push_back(Clock::now() - start);
    }
    reportRoundTrips(state, std::move(times));
}

BENCHMARK(Ping)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ListRecordings)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceParseAllPointerRecords)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(TimelineConversion)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Frame1280)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceFfmpegFrame1280)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qc::bench
