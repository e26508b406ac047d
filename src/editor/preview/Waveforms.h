#pragma once

#include "base/jobs/BackgroundJobs.h"
#include "media/playback/Playback.h"
#include "model/look/AudioSettings.h"
#include "model/pointer/CursorTrack.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qc::editor {

// The sound lanes of the timeline: per track role, one peak a step of output time, 0 to 1.
using Waveforms = std::map<std::string, std::vector<float>>;

// The peaks of one sound track of a composition as it plays (cut, sped up and held like the
// composition, without the mix's volumes), read at 8000 samples a second in one channel: one
// value per `step` seconds over `duration`, ceil(duration / step) of them, each the loudest
// sample of its step. Scaled so that the loudest peak is 1, but never by more than 20 (a quiet
// track stays quiet); a silent track (nothing louder than 0.001) gives zeros. None when the
// duration is not above 0, the track is not in the composition or cannot be read, or `cancel`
// was set. Any thread.
std::optional<std::vector<float>> trackPeaks(const media::Composition& composition, int trackId, double duration,
                                             double step, const std::atomic<bool>* cancel = nullptr);

// The waveforms of a playback's sound tracks, one after another, a step of 0.01 s over the
// output. Tracks sharing a role give one array: the larger value at each index, as long as
// the shorter one. Tracks that cannot be read are left out. None when `cancel` was set.
// Any thread.
std::optional<Waveforms> computeWaveforms(const media::Playback& playback, const std::atomic<bool>* cancel = nullptr);

// Whether the timeline shows the recorded-sound lane: the recording has sound tracks, or an
// external voice is attached (enabled or not).
bool hasRecordedSound(const CursorTrack& track, const AudioSettings& audio);
// Whether it shows the sound-effects lane: key or click sounds are on.
bool hasEffectSounds(const AudioSettings& audio);

// Computes the waveforms of each new preview item in the background. A newer item stops the
// work on an older one, which then hands nothing over, so the lanes keep the last complete set
// until the new one is ready. Main thread.
class WaveformWork {
public:
    explicit WaveformWork(std::function<void(Waveforms)> publish) : publish_(std::move(publish)) {}
    ~WaveformWork();
    WaveformWork(const WaveformWork&) = delete;
    WaveformWork& operator=(const WaveformWork&) = delete;

    void start(std::shared_ptr<const media::Playback> playback);
    // Stops the running work without publishing.
    void cancel();

private:
    std::function<void(Waveforms)> publish_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    JobLine line_{"waveforms"};
};

} // namespace qc::editor
