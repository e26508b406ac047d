/*
 * Reads one sound track as 16 kHz mono in blocks of whole windows and reduces each full window to
 * its RMS level.
 */
#include "media/audio/Loudness.h"

#include "platform/movie/SoundReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qc::media {

std::optional<VoiceEnvelope> loudness(const std::filesystem::path& file, int stream, double step)
{
    constexpr int kRate = 16000;
    const auto window = static_cast<std::size_t>(step * kRate);
    // A step shorter than one sample gives a window of 0, which would divide by zero when the
    // block is sized.
    if (window == 0)
        return std::nullopt;
    auto reader = movie::SoundReader::open(file, stream, kRate, 1);
    if (!reader)
        return std::nullopt;
    VoiceEnvelope envelope;
    envelope.step = step;
    // About a second at a time, in order: the reader keeps about a second decoded, so the memory
    // does not grow with the track's length.
    const std::size_t block = window * std::max<std::size_t>(1, kRate / window);
    // A block holds a whole number of windows, so none straddles two reads: a step of 0.02 s gives
    // windows of 320 samples, 50 to a block.
    std::vector<float> samples(block);
    for (long long from = 0;; from += static_cast<long long>(block)) {
        if (!(*reader)->read(from, block, samples.data()))
            return std::nullopt;
        // Once the end is known, only the samples before it count; until then the whole block
        // does.
        const auto end = (*reader)->endFrame();
        const std::size_t valid =
            end ? static_cast<std::size_t>(std::clamp(*end - from, 0LL, static_cast<long long>(block))) : block;
        for (std::size_t i = 0; i + window <= valid; i += window) {
            float sum = 0;
            for (std::size_t k = i; k < i + window; ++k)
                sum += samples[k] * samples[k];
            envelope.levels.push_back(std::sqrt(sum / static_cast<float>(window)));
        }
        if (end && from + static_cast<long long>(block) >= *end)
            break;
    }
    return envelope;
}

} // namespace qc::media
