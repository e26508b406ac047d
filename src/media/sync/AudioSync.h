#pragma once

#include "base/Result.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qc::media {

// Where an external recording sits on the screen recording's clock.
struct AudioSyncResult {
    // Recording second at which the external file's time 0 plays.
    double offset = 0;
    // The loudness correlation's peak over its strongest rival more than 300 ms away; 10 when
    // there is no rival. Below 1.5 the two are probably not the same take.
    double match = 0;
};

// One sound track of a file: the recording's reference ("mic", else "system") or the external
// file's first sound track.
struct SyncTrack {
    std::filesystem::path file;
    std::optional<int> stream; // the demuxer's stream index; none = the first sound track
};

// Finds the external recording's offset: 10 ms loudness envelopes of both at 16 kHz, whitened
// and cross-correlated with one FFT for any offset, then refined to a fraction of a sample by
// correlating the waveforms over the reference's loudest 30 seconds. Fails with a sentence
// when either file cannot be read to its end or holds 1 s of sound or less. Blocks: worker
// thread. `cancel` stops it early (an empty message).
Result<AudioSyncResult, std::string> syncAudio(const SyncTrack& reference, const SyncTrack& external,
                                               const std::atomic<bool>* cancel = nullptr);

// The steps, for the tests and the benchmark.
namespace audiosync {

// The RMS of every 160 samples at 16 kHz (10 ms); a shorter tail is dropped.
Result<std::vector<float>, std::string> envelope(const SyncTrack& track, const std::atomic<bool>* cancel);
// Log loudness minus its mean over the 101 steps around each value.
std::vector<float> whitened(const std::vector<float>& envelope);
struct Lag {
    long long lag = 0; // in envelope steps: the external's step n + lag matches the reference's n
    double match = 0;
};
Lag bestLag(const std::vector<float>& ref, const std::vector<float>& ext);
// The coarse offset refined on the waveforms; none when the waveforms do not clearly match or
// the windows do not fit.
std::optional<double> refine(double offset, const SyncTrack& ref, const std::vector<float>& refEnvelope,
                             const SyncTrack& ext);

} // namespace audiosync

} // namespace qc::media
