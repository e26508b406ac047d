/*
 * Streams 16-bit mono samples into a WAV file whose sizes are fixed before any sample arrives.
 * create() checks the length and writes the header, write() and writeSilence() append and count
 * frames, and finish() compares that count with the announced one. The header is never revisited,
 * so the caller must supply exactly the announced number of frames.
 */
#include "media/effects/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qc::SoundEffects {

namespace {

// Low byte first, as RIFF requires, whatever the host's byte order.
void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Reads errno, so call it straight after the failed stream operation.
std::string writeProblem(const std::filesystem::path& file)
{
    return "The sound effects could not be written to \"" + file.string() + "\" (" + std::strerror(errno)
           + "). Free some disk space and try again.";
}

} // namespace

Result<WavWriter, std::string> WavWriter::create(const std::filesystem::path& file, std::uint64_t frames, int sampleRate)
{
    // This limit also keeps both 32-bit sizes below from wrapping.
    if (frames > kMostFrames)
        return fail(std::string("The sound effects are too long for one sound file."));
    WavWriter w;
    w.file_ = file;
    w.frames_ = frames;
    w.out_.open(file, std::ios::binary | std::ios::trunc);
    if (!w.out_)
        return fail(writeProblem(file));
    const auto dataBytes = static_cast<std::uint32_t>(frames * 2);
    std::string header;
    header += "RIFF";
    // Counts what follows this field: 36 more header bytes plus the samples. 48000 frames give
    // 96000 data bytes and 96036 here.
    put32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, 1); // linear PCM
    put16(header, 1); // mono
    put32(header, static_cast<std::uint32_t>(sampleRate));
    put32(header, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(header, 2);
    put16(header, 16);
    header += "data";
    put32(header, dataBytes);
    w.out_.write(header.data(), static_cast<std::streamsize>(header.size()));
    if (!w.out_)
        return fail(writeProblem(file));
    return w;
}

Result<void, std::string> WavWriter::write(const float* samples, std::size_t count)
{
    // The buffer is a member so that later calls can reuse its capacity.
    bytes_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: -1 becomes -32767, stored as bytes 01 80.
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(s * 32767.0f)));
        bytes_[2 * i] = static_cast<char>(v & 0xFF);
        bytes_[2 * i + 1] = static_cast<char>(v >> 8);
    }
    out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    written_ += count;
    if (!out_)
        return fail(writeProblem(file_));
    return {};
}

Result<void, std::string> WavWriter::writeSilence(std::size_t count)
{
    static const std::vector<char> zeros(65536, 0);
    // Goes out in blocks of at most 65536 bytes: 100000 frames are three full blocks and one of
    // 3392.
    for (std::size_t left = count * 2; left > 0;) {
        const std::size_t n = std::min(left, zeros.size());
        out_.write(zeros.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    written_ += count;
    if (!out_)
        return fail(writeProblem(file_));
    return {};
}

Result<void, std::string> WavWriter::finish()
{
    // Flushing first brings errors from still buffered data to light before the check.
    out_.flush();
    if (!out_)
        return fail(writeProblem(file_));
    out_.close();
    // Too many frames fail here as well, because the header would no longer match.
    if (written_ != frames_)
        return fail(std::string("The sound effects file was left incomplete."));
    return {};
}

} // namespace qc::SoundEffects
