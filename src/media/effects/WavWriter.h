#pragma once

#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qc::SoundEffects {

// Writes a mono 16-bit linear PCM WAV file in pieces: the header first with the frame count
// known up front, then the samples in order. RIFF sizes are 32-bit, so a file holds at most
// `kMostFrames`. Errors are sentences.
class WavWriter {
public:
    static constexpr std::uint64_t kMostFrames = (0xFFFFFFFFULL - 44) / 2;

    static Result<WavWriter, std::string> create(const std::filesystem::path& file, std::uint64_t frames, int sampleRate);

    // Samples in −1...1 (beyond is clipped).
    Result<void, std::string> write(const float* samples, std::size_t count);
    // `count` samples of silence, without converting anything.
    Result<void, std::string> writeSilence(std::size_t count);
    // Fails when fewer frames than announced were written or the disk refused them.
    Result<void, std::string> finish();

private:
    WavWriter() = default;
    std::filesystem::path file_;
    std::ofstream out_;
    std::uint64_t frames_ = 0;
    std::uint64_t written_ = 0;
    std::vector<char> bytes_;
};

} // namespace qc::SoundEffects
