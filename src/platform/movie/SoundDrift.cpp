/*
 * Works out how many samples a piece of sound gains or loses to follow its stamp, and resamples it
 * to that length; no state is kept between calls.
 */
#include "platform/movie/SoundDrift.h"

#include <algorithm>
#include <cmath>

namespace qc::movie {

long long driftCorrection(long long start, long long placed, std::size_t frames, int sampleRate)
{
    const long long drift = start - placed;
    const long long deadBand = std::max<long long>(1, sampleRate / 2000);
    if (std::llabs(drift) <= deadBand || frames < 2)
        return 0;
    // For 4800 frames at 48000 Hz and a drift of 100, the dead band is 24 and this limit 4, so 4
    // is returned.
    const long long most = std::max<long long>(1, static_cast<long long>(frames) / 1000);
    return std::clamp(drift, -most, most);
}

std::vector<float> stretched(const float* interleaved, std::size_t frames, int channels, long long change)
{
    const long long wanted = static_cast<long long>(frames) + change;
    // Checked before the cast below, where a negative length would wrap to a huge one.
    if (wanted <= 0 || frames == 0)
        return {};
    const auto out = static_cast<std::size_t>(wanted);
    std::vector<float> result(out * static_cast<std::size_t>(channels));
    // The first and the last sample keep their places, so pieces still join without a step.
    const double step = out > 1 ? static_cast<double>(frames - 1) / static_cast<double>(out - 1) : 0.0;
    for (std::size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto left = std::min(static_cast<std::size_t>(at), frames - 1);
        // Once left is the final frame, right stays on it too, so nothing past the input is read.
        const std::size_t right = std::min(left + 1, frames - 1);
        const auto weight = static_cast<float>(at - static_cast<double>(left));
        for (int c = 0; c < channels; ++c) {
            const float a = interleaved[left * channels + c];
            const float b = interleaved[right * channels + c];
            result[i * channels + c] = a + (b - a) * weight;
        }
    }
    return result;
}

} // namespace qc::movie
