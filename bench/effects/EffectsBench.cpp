// The added sounds of a busy hour-long take rendered into the effects track (20,000 keys and
// 2,000 clicks), against writing the same hour of silence (the file alone) as the floor; and the sync of an
// hour-long external narration, against ffmpeg decoding both files to 16 kHz mono (the part
// of the work that no correlation can avoid).

#include "base/folders/StandardLocations.h"
#include "media/effects/EffectsTrack.h"
#include "media/effects/WavWriter.h"
#include "media/sync/AudioSync.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

using namespace qc;

constexpr double kHour = 3600;

std::vector<SoundEffects::Event> busyHour()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, kHour);
    std::vector<SoundEffects::Event> events;
    const SoundEffects::Kind keys[] = {SoundEffects::Kind::key, SoundEffects::Kind::key, SoundEffects::Kind::key,
                                       SoundEffects::Kind::space, SoundEffects::Kind::backspace,
                                       SoundEffects::Kind::returnKey};
    for (int i = 0; i < 20000; ++i)
        events.push_back({at(random), keys[i % 6], {}, {}});
    for (int i = 0; i < 2000; ++i)
        events.push_back({at(random), i % 4 == 0 ? SoundEffects::Kind::mouseDown : SoundEffects::Kind::click, {}, {}});
    return events;
}

void BM_EffectsTrackHour(benchmark::State& state)
{
    const auto events = busyHour();
    const auto folder = files::temporaryFolder();
    for (auto _ : state) {
        auto file = SoundEffects::render(events, kHour, {}, folder);
        if (!file || !*file) {
            state.SkipWithError("render failed");
            return;
        }
        std::filesystem::remove(**file);
    }
}
BENCHMARK(BM_EffectsTrackHour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SilentHourWavFloor(benchmark::State& state)
{
    const auto file = files::temporaryFolder() / "quellcast-bench-silence.wav";
    const std::uint64_t frames = static_cast<std::uint64_t>(kHour * 48000) + 1;
    for (auto _ : state) {
        auto writer = SoundEffects::WavWriter::create(file, frames, 48000);
        (void)writer->writeSilence(static_cast<std::size_t>(frames));
        (void)writer->finish();
        std::filesystem::remove(file);
    }
}
BENCHMARK(BM_SilentHourWavFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// An hour of narration: two spoken passages of different lengths looped over each other, so the
// loudness never repeats within the hour; the recording's copy is AAC in a movie container and
// the external one an mp3 that began 2.5 s earlier.
struct HourFiles {
    std::filesystem::path reference, external;
    bool ok = false;
    HourFiles()
    {
        const auto d = files::temporaryFolder() / "quellcast-bench-sync";
        reference = d / "mic.m4a";
        external = d / "phone.mp3";
        if (std::filesystem::exists(reference) && std::filesystem::exists(external)) {
            ok = true;
            return;
        }
        std::filesystem::create_directories(d);
        const std::string a = (d / "a.wav").string(), b = (d / "b.wav").string();
        const std::string make =
            "espeak-ng -w " + a + " 'Welcome to the demo. First we open the settings page and pick a colour.' && "
            "espeak-ng -v en-us+f3 -w " + b + " 'Then we type the title, press return and watch the preview follow every key.' && "
            "ffmpeg -v quiet -y -stream_loop -1 -i " + a + " -stream_loop -1 -i " + b +
            " -filter_complex '[0:a][1:a]amix=inputs=2:normalize=0,atrim=0:3600' -ar 48000 -c:a aac " + reference.string() +
            " && ffmpeg -v quiet -y -i " + reference.string() + " -af 'adelay=2500,highpass=f=250,atrim=0:3600' -ar 44100 " +
            external.string();
        ok = std::system(make.c_str()) == 0;
    }
};

void BM_SyncHour(benchmark::State& state)
{
    static HourFiles files;
    if (!files.ok) {
        state.SkipWithError("could not make the hour-long files (espeak-ng and ffmpeg are needed)");
        return;
    }
    for (auto _ : state) {
        auto result = media::syncAudio({files.reference, std::nullopt}, {files.external, std::nullopt});
        if (!result) {
            state.SkipWithError(result.error().c_str());
            return;
        }
        state.counters["offset"] = result->offset;
        state.counters["match"] = result->match;
    }
}
BENCHMARK(BM_SyncHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FFmpegDecodeBothHours(benchmark::State& state)
{
    static HourFiles files;
    if (!files.ok) {
        state.SkipWithError("could not make the hour-long files");
        return;
    }
    const std::string command = "ffmpeg -v quiet -threads 1 -i " + files.reference.string() + " -ac 1 -ar 16000 -f null - && "
                                "ffmpeg -v quiet -threads 1 -i " + files.external.string() + " -ac 1 -ar 16000 -f null -";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ffmpeg failed");
}
BENCHMARK(BM_FFmpegDecodeBothHours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
