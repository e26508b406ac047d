// Speed of the pointer record: writing and reading the record of an hour-long take, against
// the JSON library alone on the same data, and the per-frame pointer visibility over a
// document's hides.

#include "model/pointer/CursorHide.h"
#include "model/pointer/CursorTrack.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qc {
namespace {

// The record of an hour-long take: pointer samples at `samplesPerSecond` (60 for a calm
// hour, 240 for a fast mouse moving all the time), a busy hour of key presses, clicks with
// their releases and targets, a caret sample a second.
CursorTrack hourLongTrack(int samplesPerSecond = 60)
{
    CursorTrack track;
    track.screenWidth = 1728;
    track.screenHeight = 1117;
    const int seconds = 3600;
    for (int i = 0; i < seconds * samplesPerSecond; ++i) {
        const double t = double(i) / samplesPerSecond;
        track.samples.push_back({t, 0.5 + 0.4 * std::sin(t * 0.7), 0.5 + 0.4 * std::cos(t * 0.3), i % 3});
    }
    for (int i = 0; i < 3; ++i)
        track.cursors.push_back({i, "cursor-" + std::to_string(i) + ".png", 17, 23, 4.5, 3});
    track.keys.emplace();
    track.keyKinds.emplace();
    for (int i = 0; i < 20000; ++i) {
        track.keys->push_back(i * 0.18);
        track.keyKinds->push_back(i % 5);
    }
    track.releases.emplace();
    track.clickTargets.emplace();
    for (int i = 0; i < 2000; ++i) {
        const double t = i * 1.8;
        track.clicks.push_back({t, 0.31, 0.42, 0});
        track.releases->push_back({t + 0.09, 0.31, 0.42, 0});
        track.clickTargets->push_back({t, "AXButton", 0.3, 0.4, 0.05, 0.02});
    }
    track.carets.emplace();
    for (int i = 0; i < seconds; ++i)
        track.carets->push_back({double(i), 0.2, 0.3, 0.001, 0.02, true});
    track.audioTracks = std::vector<std::string>{"system", "mic"};
    track.captureMode = "display";
    return track;
}

void BM_WriteHour(benchmark::State& state)
{
    const CursorTrack track = hourLongTrack();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = track.text();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteHour)->Unit(benchmark::kMillisecond);

// Reference: the same tree written by the JSON library's own compact writer (whose numbers
// are not always in their shortest form, and 1.0 is "1.0").
void BM_WriteHourReference(benchmark::State& state)
{
    const CursorTrack track = hourLongTrack();
    for (auto _ : state) {
        const std::string text = track.toJson().dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_WriteHourReference)->Unit(benchmark::kMillisecond);

void BM_ReadHour(benchmark::State& state)
{
    const std::string text = hourLongTrack().text();
    for (auto _ : state) {
        auto track = CursorTrack::parse(text);
        benchmark::DoNotOptimize(track);
    }
}
BENCHMARK(BM_ReadHour)->Unit(benchmark::kMillisecond);

// Reference: parsing the same text into the JSON library's tree, without making the record.
void BM_ReadHourReference(benchmark::State& state)
{
    const std::string text = hourLongTrack().text();
    for (auto _ : state) {
        auto json = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_ReadHourReference)->Unit(benchmark::kMillisecond);

// The most memory this process has held so far; meaningful when one benchmark runs alone.
double peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// A record written to a file of its own for the readers below, removed at the end.
class HourLongFile {
public:
    // Written by a child process, so that the largest memory this process ever holds
    // (its maximum resident size) is the reader's.
    explicit HourLongFile(int samplesPerSecond)
        : HourLongFile([samplesPerSecond] { return hourLongTrack(samplesPerSecond); })
    {
    }
    template <class Make>
    explicit HourLongFile(Make make)
        : path_(std::filesystem::temp_directory_path() / ("qc-bench-cursor-" + std::to_string(::getpid()) + ".cast"))
    {
        const pid_t writer = ::fork();
        if (writer == 0)
            ::_exit(make().write(path_) ? 0 : 1);
        int status = 0;
        if (writer < 0 || ::waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the record could not be written to " + path_.string());
    }
    ~HourLongFile() { std::filesystem::remove(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// What opening a recording does with its pointer record: read the file, parse it with the
// nesting limit, build the record. The argument is the pointer samples per second.
void BM_ReadHourFile(benchmark::State& state)
{
    const HourLongFile file(int(state.range(0)));
    for (auto _ : state) {
        auto track = CursorTrack::read(file.path());
        if (!track)
            state.SkipWithError(track.error().message.c_str());
        benchmark::DoNotOptimize(track);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(file.path()));
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_ReadHourFile)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);

// Reference: the same file read and parsed into the JSON library's tree, with no limits and
// without making the record.
void BM_ReadHourFileReference(benchmark::State& state)
{
    const HourLongFile file(int(state.range(0)));
    for (auto _ : state) {
        std::ifstream stream(file.path(), std::ios::binary);
        std::string text(std::filesystem::file_size(file.path()), '\0');
        stream.read(text.data(), std::streamsize(text.size()));
        auto json = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_ReadHourFileReference)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond);

// A record whose length is in its other lists: `events` clicks with as many releases, caret
// samples and key presses, and a minute of pointer samples. A long take of steady typing and
// clicking, or a hand-made record, comes to this.
CursorTrack eventHeavyTrack(int events)
{
    CursorTrack track;
    track.screenWidth = 1728;
    track.screenHeight = 1117;
    for (int i = 0; i < 3600; ++i)
        track.samples.push_back({i / 60.0, 0.5, 0.5, 0});
    track.cursors.push_back({0, "cursor-0.png", 17, 23, 4.5, 3});
    track.releases.emplace();
    track.carets.emplace();
    track.keys.emplace();
    track.keyKinds.emplace();
    for (int i = 0; i < events; ++i) {
        const double t = i * 0.01;
        track.clicks.push_back({t, 0.31, 0.42, i % 3});
        track.releases->push_back({t + 0.005, 0.31, 0.42, i % 3});
        track.carets->push_back({t, 0.2, 0.3, 0.001, 0.02, i % 2 == 0});
        track.keys->push_back(t + 0.002);
        track.keyKinds->push_back(i % 5);
    }
    return track;
}

// Reading a record of that kind from its file. The argument is the number of each event.
void BM_ReadEventHeavyFile(benchmark::State& state)
{
    const int events = int(state.range(0));
    const HourLongFile file([events] { return eventHeavyTrack(events); });
    for (auto _ : state) {
        auto track = CursorTrack::read(file.path());
        if (!track)
            state.SkipWithError(track.error().message.c_str());
        benchmark::DoNotOptimize(track);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(file.path()));
    state.counters["peakMB"] = peakMegabytes();
}
BENCHMARK(BM_ReadEventHeavyFile)->Arg(300000)->Unit(benchmark::kMillisecond);

// One frame's question of how visible the pointer is, over a document's hides.
void BM_Visibility(benchmark::State& state)
{
    std::vector<std::pair<double, double>> hides;
    for (int i = 0; i < state.range(0); ++i)
        hides.emplace_back(i * 10.0, i * 10.0 + 2.5);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CursorHide::visibility(t, hides));
        t += 1.0 / 60;
        if (t > state.range(0) * 10.0)
            t = 0;
    }
}
BENCHMARK(BM_Visibility)->Arg(10)->Arg(100)->Arg(1000);

} // namespace
} // namespace qc
