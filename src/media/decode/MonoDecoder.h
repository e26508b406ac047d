#pragma once

#include "base/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace qc::media {

// What part of a sound to decode.
struct DecodeRange {
    // The demuxer's stream index; none = the file's first sound track.
    std::optional<int> stream;
    // Seconds on the file's clock where decoding starts.
    double from = 0;
    // At most this many samples are handed over; none = to the end.
    std::optional<std::size_t> frames;
};

// Decodes one sound track of any file FFmpeg reads (wav, mp3, m4a, aiff, flac, ogg, movies)
// into mono 32-bit float samples at `sampleRate`, handed to `sink` in pieces, in order, sample
// 0 at `range.from`. Decoding stops once `range.frames` samples were handed over, so a long
// or hostile file costs no more than what is asked for. The files are untrusted: a missing,
// unreadable or damaged file, or one without sound, fails with a sentence naming it, and
// what was handed over before the failure must then be dropped. Any thread.
Result<void, std::string> decodeMono(const std::filesystem::path& file, int sampleRate, const DecodeRange& range,
                                     const std::function<void(std::span<const float>)>& sink);

} // namespace qc::media
