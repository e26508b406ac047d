// The video caret search on a long take against decoding the same video once. The movie is
// named by QC_CARET_MOVIE (run.sh makes a 10-minute 1080p one with ffmpeg); the keys are 2,000
// presses in bursts of 20 with pauses between them, as a take full of typing has, each burst
// ended by a Return (the search looks for the text scrolling at each).

#include "motion/caretsearch/VisualCaretSearch.h"
#include "platform/movie/MovieReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const char* moviePath()
{
    return std::getenv("QC_CARET_MOVIE");
}

qc::VisualCarets::SearchInputs inputs()
{
    qc::VisualCarets::SearchInputs in;
    in.video = moviePath();
    in.screenWidth = 1920;
    in.screenHeight = 1080;
    in.kinds.emplace();
    for (int burst = 0; burst < 100; ++burst)
        for (int k = 0; k < 20; ++k) {
            in.keys.push_back(1.0 + burst * 5.9 + k * 0.15);
            in.kinds->push_back(k == 19 ? qc::KeyKind::returnKey : qc::KeyKind::character);
        }
    return in;
}

void videoCaretSearch(benchmark::State& state)
{
    if (!moviePath()) {
        state.SkipWithError("QC_CARET_MOVIE names no movie");
        return;
    }
    const auto in = inputs();
    for (auto _ : state) {
        auto found = qc::VisualCarets::find(in);
        if (!found) {
            state.SkipWithError(found.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(found->carets.size());
    }
    state.counters["keys"] = double(in.keys.size());
}

// Our own decoder alone over the whole movie, the floor under the search.
void decodeOnly(benchmark::State& state)
{
    if (!moviePath()) {
        state.SkipWithError("QC_CARET_MOVIE names no movie");
        return;
    }
    for (auto _ : state) {
        auto reader = qc::movie::MovieReader::open(moviePath());
        if (!reader) {
            state.SkipWithError(reader.error().message.c_str());
            return;
        }
        std::size_t pictures = 0;
        while (true) {
            auto next = (*reader)->nextPicture();
            if (!next || !*next)
                break;
            ++pictures;
        }
        benchmark::DoNotOptimize(pictures);
    }
}

BENCHMARK(videoCaretSearch)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(decodeOnly)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->UseRealTime();

} // namespace
