// The system recogniser (pocketsphinx) on real read speech: the five sentences of an audiobook
// (LibriVox, "Sense and Sensibility") that Debian's pocketsphinx-testdata package carries with
// their transcription, 72 words. Counters: "wer", the word error rate against the transcription
// (word edit distance over reference words, case and punctuation ignored); "rtf", seconds of work
// per second of audio, and "cpu_rtf", the same in processor time; "sentences"; "peak_rss_mb", the process's peak memory so far (meaningful
// for the first benchmark a run measures). The five-minute case repeats the five recordings, a
// pause after each, until five minutes are full.

#include "support/WordErrorRate.h"

#include "platform/movie/MovieReader.h"
#include "speech/recognizers/SystemRecognizer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using qc::test::wordErrorRate;
using qc::test::wordsOf;

const std::filesystem::path folder = "/usr/share/pocketsphinx/test/data/librivox";
constexpr int rate = 16000;

struct ReadSpeech {
    std::vector<float> samples;
    std::vector<std::string> reference;
};

// The recordings in the transcription's order, each followed by `pause` seconds of silence,
// repeated until `seconds` are full (0: once).
ReadSpeech readSpeech(double pause, double seconds)
{
    ReadSpeech out;
    std::ifstream list(folder / "transcription");
    std::vector<std::pair<std::vector<float>, std::vector<std::string>>> takes;
    for (std::string line; std::getline(list, line);) {
        const auto open = line.rfind('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::string text = line.substr(0, open);
        for (const char* mark : {"<s>", "</s>"})
            if (auto at = text.find(mark); at != std::string::npos)
                text.erase(at, std::string(mark).size());
        auto sound = qc::movie::readSound(folder / (line.substr(open + 1, close - open - 1) + ".wav"), 0, rate, 1);
        if (!sound)
            return {};
        takes.emplace_back(std::move(sound->samples), wordsOf(text));
    }
    if (takes.empty())
        return {};
    do {
        for (const auto& [samples, words] : takes) {
            out.samples.insert(out.samples.end(), samples.begin(), samples.end());
            out.samples.insert(out.samples.end(), std::size_t(pause * rate), 0.0f);
            out.reference.insert(out.reference.end(), words.begin(), words.end());
            if (seconds > 0 && double(out.samples.size()) / rate >= seconds)
                return out;
        }
    } while (seconds > 0);
    return out;
}

// User and system time of the calling thread, in seconds.
double threadSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void readSpeechBench(benchmark::State& state, double seconds)
{
    const ReadSpeech speech = readSpeech(0.8, seconds);
    if (speech.samples.empty()) {
        state.SkipWithError("the LibriVox recordings of pocketsphinx-testdata are missing: run scripts/setup");
        return;
    }
    const double audioSeconds = double(speech.samples.size()) / rate;
    std::vector<std::string> heard;
    std::size_t sentences = 0;
    const double cpuBefore = threadSeconds();
    for (auto _ : state) {
        auto made = qc::speech::SystemRecognizer::transcribe(speech.samples, "en_US");
        if (!made) {
            state.SkipWithError(made.error().description().c_str());
            return;
        }
        heard.clear();
        for (const auto& s : *made)
            for (const auto& w : s.words)
                for (auto& part : wordsOf(w.text))
                    heard.push_back(part);
        sentences = made->size();
    }
    const double cpuSeconds = threadSeconds() - cpuBefore;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The processor time per second of audio, less swayed than "rtf" by other work on the core.
    state.counters["cpu_rtf"] = cpuSeconds / (double(state.iterations()) * audioSeconds);
    state.counters["audio_s"] = audioSeconds;
    state.counters["rtf"] = benchmark::Counter(double(state.iterations()) * audioSeconds,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["wer"] = wordErrorRate(speech.reference, heard);
    state.counters["words"] = double(speech.reference.size());
    state.counters["sentences"] = double(sentences);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}

BENCHMARK_CAPTURE(readSpeechBench, fiveSentences, 0.0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(readSpeechBench, fiveMinutes, 300.0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(1);

} // namespace
