#pragma once

#include "media/audio/AudioMix.h"
#include "media/composition/Composition.h"
#include "platform/movie/SoundReader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qc::media {

// Mixes a composition's sound tracks, each at the volumes of the mix, one stretch at a time:
// each track is read only over the stretches asked for, so mixing ten seconds from the middle of
// an hour-long take decodes about ten seconds of each track and holds about one. A track that
// cannot be opened or stops being readable is left out (silent from then on) and its problem is
// kept as "<role> audio: <sentence>", in the order met. Keeps a copy of the mix; the composition
// must outlive it. Tracks of one file (the recording's system sound and microphone) are read
// through one opening of it, and so is a file whose opening is handed in: the recording an export
// also reads its pictures from. Not thread-safe: one thread mixes.
class SoundMixer {
public:
    // `duration`: the mix's length in seconds; silence after it. `opened`: an opening of one of
    // the tracks' files to read through, or none.
    SoundMixer(const Composition& composition, const AudioMix& mix, double duration, int sampleRate, int channels,
               std::shared_ptr<movie::SharedInput> opened = nullptr);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Writes `frames` interleaved sample frames of the mix, starting at sample frame `from` of
    // the composition, into `out`, each sample held to [-1, 1].
    void mix(long long from, std::size_t frames, float* out);

    // The problems of the tracks left out so far.
    const std::vector<std::string>& issues() const { return issues_; }
    // Sample frames decoded from every track so far.
    long long decodedFrames() const;

private:
    struct Track;
    AudioMix mix_; // the volumes the tracks point into
    int sampleRate_;
    int channels_;
    long long total_;
    std::vector<std::unique_ptr<Track>> tracks_;
    std::vector<std::string> issues_;
    std::vector<float> scratch_;
    long long decodedByDropped_ = 0;

    void drop(Track& track, const std::string& why);
};

} // namespace qc::media
