/*
 * Renders a whole composition into one buffer by driving a SoundMixer over it in order, one second
 * per step.
 */
#include "media/audio/MixDown.h"

#include "media/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace qc::media {

Result<movie::Sound, std::string> mixDown(const Composition& composition, const AudioMix& mix, double duration,
                                          int sampleRate, int channels, const std::atomic<bool>* cancel)
{
    movie::Sound out;
    out.sampleRate = sampleRate;
    out.channels = channels;
    const auto total = static_cast<long long>(std::max(0.0, std::ceil(duration * sampleRate)));
    out.samples.assign(static_cast<std::size_t>(total) * channels, 0.0f);

    SoundMixer mixer(composition, mix, duration, sampleRate, channels);
    // A second at a time, so that cancelling is seen soon.
    for (long long from = 0; from < total; from += sampleRate) {
        if (cancel && cancel->load())
            return fail(std::string());
        // The last step may be shorter: 2.5 s at 48000 Hz is 120000 frames, mixed as 48000, 48000
        // and 24000.
        const auto frames = static_cast<std::size_t>(std::min<long long>(sampleRate, total - from));
        mixer.mix(from, frames, out.samples.data() + static_cast<std::size_t>(from) * channels);
    }
    // The mixer carries on without a track it had to drop, so its issues are checked here to turn
    // that into a failure; the first one met is reported.
    if (!mixer.issues().empty())
        return fail(mixer.issues().front());
    return out;
}

} // namespace qc::media
