/*
 * Decodes a sound file to mono samples, trims its start, fades its end and keeps the result in a
 * cache shared by the whole process. The cache is asked first; the lock is released while
 * decoding, so two threads may decode the same file at once and store equal results. Failures and
 * empty results are not stored, so the next call tries the file again.
 */
#include "media/sounds/CustomSounds.h"

#include "media/decode/MonoDecoder.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

namespace qc::media {

namespace {

constexpr int kRate = 48000;

std::string shortest(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The decoded sounds of this process, never emptied: a handful of short files.
struct Cache {
    std::mutex lock;
    std::map<std::string, std::vector<float>> sounds;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// A file whose time cannot be read gets time 0 and still has a key; the decoder then reports what
// is wrong with it.
std::string keyOf(const std::filesystem::path& file, double maxLength)
{
    std::error_code ec;
    double modified = 0;
    const auto time = std::filesystem::last_write_time(file, ec);
    if (!ec) {
        const auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
        modified = std::chrono::duration<double>(since).count();
    }
    return file.string() + "|" + shortest(modified) + "|" + shortest(maxLength);
}

} // namespace

Result<std::vector<float>, std::string> decodeCustomSound(const std::filesystem::path& file, double maxLength)
{
    const std::string key = keyOf(file, maxLength);
    {
        std::lock_guard guard(cache().lock);
        if (auto found = cache().sounds.find(key); found != cache().sounds.end())
            return found->second;
    }
    std::vector<float> samples;
    DecodeRange range;
    range.frames = static_cast<std::size_t>(std::max(maxLength, 0.0) * kRate);
    if (*range.frames == 0)
        return samples;
    auto decoded = decodeMono(file, kRate, range, [&](std::span<const float> piece) {
        samples.insert(samples.end(), piece.begin(), piece.end());
    });
    if (!decoded)
        return fail(decoded.error());
    if (samples.empty())
        return samples;

    // Start 2 ms before the first sound above 5% of the peak.
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // With the first loud sample at 1000, samples 0 to 903 go and 96 stay before it (2 ms at 48
    // kHz). At 96 or less nothing is cut.
    const auto start = std::find_if(samples.begin(), samples.end(), [&](float s) { return std::abs(s) > 0.05f * peak; });
    if (start != samples.end() && start - samples.begin() >= 97)
        samples.erase(samples.begin(), start - 96);
    // 240 samples are 5 ms; a shorter sound fades over its whole length. The last sample is
    // multiplied by 0, the one before it by 1/240, so the sound ends without a click.
    const std::size_t fade = std::min<std::size_t>(samples.size(), 240);
    for (std::size_t j = 0; j < fade; ++j)
        samples[samples.size() - 1 - j] *= static_cast<float>(double(j) / double(fade));

    std::lock_guard guard(cache().lock);
    cache().sounds[key] = samples;
    return samples;
}

} // namespace qc::media
