#include "media/audio/Loudness.h"

#include "platform/movie/MovieReader.h"

#include <cmath>

namespace qc::media {

std::optional<VoiceEnvelope> loudness(const std::filesystem::path& file, int stream, double step)
{
    constexpr int kRate = 16000;
    const auto window = static_cast<std::size_t>(step * kRate);
    if (window == 0)
        return std::nullopt;
    auto sound = movie::readSound(file, stream, kRate, 1);
    if (!sound)
        return std::nullopt;
    VoiceEnvelope envelope;
    envelope.step = step;
    const std::vector<float>& s = sound->samples;
    envelope.levels.reserve(s.size() / window);
    for (std::size_t i = 0; i + window <= s.size(); i += window) {
        float sum = 0;
        for (std::size_t k = i; k < i + window; ++k)
            sum += s[k] * s[k];
        envelope.levels.push_back(std::sqrt(sum / static_cast<float>(window)));
    }
    return envelope;
}

} // namespace qc::media
