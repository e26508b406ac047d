#pragma once

#include "base/Result.h"
#include "platform/movie/MovieError.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

namespace qc::movie {

class SharedInput;

// Reads one sound track of a movie (or of a sound file) stretch by stretch, resampled to
// `sampleRate` and mixed to `channels`, keeping only about a second decoded at a time: what an
// export of a few seconds from a long take needs, where decoding the whole track would cost
// memory and time in proportion to the take's length. Samples are placed on the movie's clock
// exactly as `readSound` places them, so reading a track from its start in order gives the same
// samples. Not thread-safe: one thread reads.
class SoundReader {
public:
    // Fails with a sentence when the file cannot be read, the stream is no sound track or its
    // sound cannot be decoded.
    static Result<std::unique_ptr<SoundReader>, MovieError> open(const std::filesystem::path& file, int stream,
                                                                 int sampleRate, int channels);
    // The same through an opening shared with other readers of the movie.
    static Result<std::unique_ptr<SoundReader>, MovieError> open(const std::shared_ptr<SharedInput>& input, int stream,
                                                                 int sampleRate, int channels);
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    // Writes `frames` interleaved sample frames starting at sample frame `from` of the movie's
    // clock into `out`, silence where the track has no sound (before its start, in its gaps and
    // past its end). Reading on from where the last read ended is cheap; a position behind it,
    // or far ahead, seeks. Fails with a sentence when the file can no longer be read.
    Result<void, MovieError> read(long long from, std::size_t frames, float* out);

    // The sample frame after the track's last sound, once a read has reached the end of the
    // track (0 for a track without sound); none before.
    std::optional<long long> endFrame() const;

    // How many sample frames were decoded since opening, for tests and benchmarks that check
    // that only the stretch asked for is read.
    long long decodedFrames() const;

    struct Impl;

private:
    explicit SoundReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::movie
