/*
 * Reduces the sound of a playback to peaks for drawing. `computeWaveforms` runs `trackPeaks` on
 * each track and merges the results by role, while `WaveformWork` runs that in the background for
 * the newest playback. A shared flag carries cancellation down to the mixing loop, where it is
 * read before each second of sound.
 */
#include "editor/preview/Waveforms.h"

#include "media/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace qc::editor {

namespace {

// Enough for 100 peaks a second, and cheap to decode.
constexpr int kPeakRate = 8000;

} // namespace

std::optional<std::vector<float>> trackPeaks(const media::Composition& composition, int trackId, double duration,
                                             double step, const std::atomic<bool>* cancel)
{
    // Written as negated comparisons so that NaN is refused too.
    if (!(duration > 0) || !(step > 0))
        return std::nullopt;
    auto track = std::find_if(composition.sound.begin(), composition.sound.end(),
                              [&](const media::SoundTrack& t) { return t.id == trackId; });
    if (track == composition.sound.end())
        return std::nullopt;
    // A composition holding this one track keeps the other tracks out of the mix; it retains the
    // full duration.
    media::Composition alone;
    alone.duration = composition.duration;
    alone.sound = {*track};
    // Mixed and reduced a second at a time, so the memory does not grow with the recording's
    // length.
    media::SoundMixer mixer(alone, {}, duration, kPeakRate, 1);
    const auto n = static_cast<std::size_t>(std::max(1.0, std::ceil(duration / step)));
    std::vector<float> peaks(n, 0.0f);
    // A duration of 2.5 s gives 20000 samples, mixed in blocks of 8000, 8000 and 4000. With a step
    // of 0.01 they fill 250 peaks.
    const auto total = static_cast<long long>(std::ceil(duration * kPeakRate));
    std::vector<float> block(kPeakRate);
    for (long long from = 0; from < total; from += kPeakRate) {
        if (cancel && cancel->load())
            return std::nullopt;
        const auto frames = static_cast<std::size_t>(std::min<long long>(kPeakRate, total - from));
        mixer.mix(from, frames, block.data());
        if (!mixer.issues().empty())
            return std::nullopt;
        for (std::size_t i = 0; i < frames; ++i) {
            // Sample 12040 lies at 1.505 s, so with a step of 0.01 it counts towards peak 150. The
            // test below guards against rounding that would put a last sample at index n.
            const auto index = static_cast<std::size_t>((double(from + static_cast<long long>(i)) / kPeakRate) / step);
            if (index < n)
                peaks[index] = std::max(peaks[index], std::abs(block[i]));
        }
    }
    const float loudest = *std::max_element(peaks.begin(), peaks.end());
    if (loudest > 0.001f) {
        // The floor of 0.05 limits the gain: a loudest sample of 0.5 is raised to 1, but one of
        // 0.02 only to 0.4.
        const float scale = std::max(loudest, 0.05f);
        for (float& v : peaks)
            v = std::min(v / scale, 1.0f);
    } else {
        std::fill(peaks.begin(), peaks.end(), 0.0f);
    }
    return peaks;
}

std::optional<Waveforms> computeWaveforms(const media::Playback& playback, const std::atomic<bool>* cancel)
{
    Waveforms result;
    const double duration = playback.map.outputDuration();
    for (const media::AudioTrackRole& track : playback.audioTracks) {
        if (cancel && cancel->load())
            return std::nullopt;
        // None can mean an unreadable track or a cancelled run; both are skipped here, and the
        // check after the loop tells them apart.
        auto peaks = trackPeaks(playback.composition, track.id, duration, 0.01, cancel);
        if (!peaks)
            continue;
        // `try_emplace` leaves its argument unmoved when the role already exists, so `peaks` is
        // still valid for the merge below.
        auto [it, added] = result.try_emplace(track.role, std::move(*peaks));
        if (!added) {
            std::vector<float>& old = it->second;
            old.resize(std::min(old.size(), peaks->size()));
            // Peaks of 0.2, 0.9 merged with 0.5, 0.3 give 0.5, 0.9. Each track was scaled on its
            // own before this.
            for (std::size_t i = 0; i < old.size(); ++i)
                old[i] = std::max(old[i], (*peaks)[i]);
        }
    }
    if (cancel && cancel->load())
        return std::nullopt;
    return result;
}

bool hasRecordedSound(const CursorTrack& track, const AudioSettings& audio)
{
    return (track.audioTracks && !track.audioTracks->empty()) || audio.external.has_value();
}

bool hasEffectSounds(const AudioSettings& audio) { return audio.keySounds || audio.clickSounds; }

// The hand-over lambda captures `this`, so the work is cancelled before the members go away.
WaveformWork::~WaveformWork() { cancel(); }

void WaveformWork::cancel()
{
    // The worker holds its own reference to the flag, so it can still read it after the reset
    // below.
    if (cancel_)
        *cancel_ = true;
    cancel_.reset();
    line_.dropAll();
}

void WaveformWork::start(std::shared_ptr<const media::Playback> playback)
{
    // Comes before the null check, so starting with no playback just stops the current work.
    cancel();
    if (!playback)
        return;
    // Every run gets a fresh flag; clearing and reusing the old one would revive a cancelled run
    // that had not yet read it.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    cancel_ = flag;
    line_.latest([playback = std::move(playback), flag] { return computeWaveforms(*playback, flag.get()); },
                 [this](std::optional<Waveforms> waveforms) {
                     if (waveforms)
                         publish_(std::move(*waveforms));
                 });
}

} // namespace qc::editor
