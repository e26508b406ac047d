#include "media/audio/MixDown.h"

#include <algorithm>
#include <cmath>

namespace qc::media {

Result<movie::Sound, std::string> mixDown(const Composition& composition, const AudioMix& mix, double duration,
                                          int sampleRate, int channels, const std::atomic<bool>* cancel)
{
    movie::Sound out;
    out.sampleRate = sampleRate;
    out.channels = channels;
    const auto total = static_cast<std::size_t>(std::max(0.0, std::ceil(duration * sampleRate)));
    out.samples.assign(total * channels, 0.0f);

    for (const SoundTrack& track : composition.sound) {
        if (cancel && cancel->load())
            return fail(std::string());
        const TrackVolume* volume = mix.track(track.id);
        if (volume && volume->volume == 0 && volume->ramps.empty())
            continue;
        auto sound = movie::readSound(track.file, track.stream, sampleRate, channels);
        if (!sound)
            return fail("the " + track.role + " sound could not be read: " + sound.error().message);
        const std::size_t available = sound->frames();
        for (const TrackSegment& segment : track.segments) {
            const auto first = static_cast<long long>(std::llround(segment.out * sampleRate));
            const auto count = static_cast<long long>(std::llround(segment.dur * sampleRate));
            const auto from = static_cast<long long>(std::llround((segment.src - track.shift) * sampleRate));
            for (long long i = 0; i < count; ++i) {
                const long long o = first + i, s = from + i;
                if (o < 0 || static_cast<std::size_t>(o) >= total)
                    continue;
                if (s < 0 || static_cast<std::size_t>(s) >= available)
                    continue;
                const float gain = volume ? volume->at(double(o) / sampleRate) : 1.0f;
                if (gain == 0)
                    continue;
                for (int c = 0; c < channels; ++c)
                    out.samples[static_cast<std::size_t>(o) * channels + c] += gain * sound->samples[static_cast<std::size_t>(s) * channels + c];
            }
        }
    }
    for (float& s : out.samples)
        s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

} // namespace qc::media
