// The real-time factor of the system recogniser (pocketsphinx) on 60 s of espeak-ng narration:
// seconds of work per second of audio, reported as the "rtf" counter, with the word error rate
// against the sentences read ("wer") and the sentences heard (24 read).

#include "support/WordErrorRate.h"

#include "platform/movie/MovieReader.h"
#include "speech/recognizers/SystemRecognizer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Also the reference for the word error rate. Each string is pasted into SSML unescaped, so it
// must hold no markup characters such as & or <.
const char* const sentences[] = {
    "Welcome to the demo.",
    "Open the settings menu and choose a new color.",
    "Then press the save button to keep your changes.",
    "Now we look at the list of recent files.",
    "Pick the first one and open it in the editor.",
    "That is all for today.",
};

// 60 s of narration at 16 kHz, made once.
const std::vector<float>& narration()
{
    // The static keeps a failed attempt too: once this has returned an empty vector, later
    // repetitions get the same one and don't retry.
    static const std::vector<float> samples = [] {
        const auto folder = std::filesystem::temp_directory_path() / "quellcast-bench-speech";
        std::filesystem::create_directories(folder);
        std::string ssml = "<speak>";
        for (int i = 0; i < 4; ++i)
            for (const char* s : sentences)
                ssml += std::string(s) + "<break time=\"700ms\"/>";
        ssml += "</speak>";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // espeak-ng opens it.
        std::ofstream(folder / "narration.ssml") << ssml;
        const auto wav = folder / "narration.wav";
        // -m makes espeak-ng read the break tags as pauses, 24 × 0.7 = 16.8 s in all. Padding and
        // then trimming gives 60 s whether the speech ran short or long.
        const std::string make = "espeak-ng -m -v en-us+klatt -s 135 -g 4 -f '" + (folder / "narration.ssml").string()
            + "' -w '" + (folder / "raw.wav").string() + "' && ffmpeg -nostdin -loglevel error -y -i '"
            + (folder / "raw.wav").string() + "' -af apad=whole_dur=60,atrim=0:60 '" + wav.string() + "'";
        if (std::system(make.c_str()) != 0)
            return std::vector<float>{};
        auto sound = qc::movie::readSound(wav, 0, 16000, 1);
        return sound ? sound->samples : std::vector<float>{};
    }();
    return samples;
}

void systemRecognizer(benchmark::State& state)
{
    // Fetched before the timed loop, so making the sound doesn't count towards the result.
    const auto& samples = narration();
    if (samples.empty()) {
        state.SkipWithError("espeak-ng or ffmpeg could not make the narration");
        return;
    }
    // The divisor has to match the rate asked of readSound.
    const double audioSeconds = double(samples.size()) / 16000.0;
    std::size_t words = 0;
    std::vector<std::string> said;
    std::vector<std::string> reference;
    // Must repeat the sentences as often as narration() does, or the missing or extra words count
    // as errors.
    for (int i = 0; i < 4; ++i)
        for (const char* s : sentences)
            for (auto& w : qc::test::wordsOf(s))
                reference.push_back(w);
    std::size_t sentenceCount = 0;
    for (auto _ : state) {
        auto heard = qc::speech::SystemRecognizer::transcribe(samples, "en_US");
        if (!heard) {
            state.SkipWithError(heard.error().description().c_str());
            return;
        }
        // Cleared each time round, so the counters describe the last transcription, not a sum.
        words = 0;
        said.clear();
        for (const auto& s : *heard) {
            words += s.words.size();
            // One recognised entry can split into several words or none, so "words" may differ
            // from the number compared.
            for (const auto& w : s.words)
                for (auto& part : qc::test::wordsOf(w.text))
                    said.push_back(part);
        }
        sentenceCount = heard->size();
    }
    state.counters["wer"] = qc::test::wordErrorRate(reference, said);
    state.counters["sentences"] = double(sentenceCount);
    state.counters["audio_s"] = audioSeconds;
    // kIsRate divides by the elapsed time and kInvert flips the result: 60 s of audio done in 15 s
    // gives 60 / 15 = 4, reported as 0.25.
    state.counters["rtf"] = benchmark::Counter(double(state.iterations()) * audioSeconds,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["words"] = double(words);
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}

BENCHMARK(systemRecognizer)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace
