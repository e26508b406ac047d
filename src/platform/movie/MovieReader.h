#pragma once

#include "base/Result.h"
#include "platform/movie/MovieError.h"
#include "platform/movie/MovieInfo.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct AVFrame;

namespace qc::movie {

class SharedInput;

// A decoded picture in the decoder's own layout (usually yuv420p), shared between the threads
// that convert it; never written after decoding.
struct Picture {
    std::shared_ptr<const AVFrame> frame;
    double time = 0; // seconds on the movie's clock
};

// A stretch of a movie's clock, in seconds, whose pictures could not be decoded whole.
struct Undecoded {
    double from = 0;
    double to = 0;
};

// Reads the pictures of a movie's first video track, in any order, decoding on the codec's
// own frame threads. Opens fragmented movies and movies cut short; a damaged packet is skipped
// (and noted in `undecoded`), and reading stops at the first picture that is not complete on
// disk.
// Not thread-safe: one thread asks for pictures; the pictures it hands out may go anywhere.
class MovieReader {
public:
    // Fails with a sentence when the file is missing, cannot be read or has no video track.
    // `threads` 0 lets the decoder choose.
    static Result<std::unique_ptr<MovieReader>, MovieError> open(const std::filesystem::path& file, int threads = 0);
    // The same through an opening shared with other readers of the movie (its sound tracks).
    static Result<std::unique_ptr<MovieReader>, MovieError> open(const std::shared_ptr<SharedInput>& input,
                                                                 int threads = 0);
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    const MovieInfo& info() const;
    // When the key pictures the movie's index lists start, in seconds, in time order (empty when
    // it lists none): a picture is decoded from the last of them at or before it.
    const std::vector<double>& keyTimes() const;

    // The picture shown at `time`: the last one whose time is not after it (the first picture
    // for earlier times, the last one for later times). Reading forward is cheap; going back,
    // or ahead past a key picture, seeks to the key picture before `time` and decodes from
    // there. Fails only when the movie yields no picture at all.
    Result<Picture, MovieError> pictureAt(double time);
    // The same, asking `stop` before each picture it decodes on the way: when it says so, gives
    // up and answers nothing. The reader stays where it got to, so a later request ahead of
    // there goes on from it.
    Result<std::optional<Picture>, MovieError> pictureAt(double time, const std::function<bool()>& stop);

    // Keeps the pictures most recently decoded on the way to the ones asked for, up to `bytes`
    // of picture memory (0, the default: none), so that asking again for a time a little
    // before the last one answers at once instead of decoding from a key picture again.
    void keepRecent(std::size_t bytes);

    // The next picture in file order, none after the last: one forward pass over the whole
    // movie that decodes each picture once. Not to be mixed with pictureAt on one reader.
    Result<std::optional<Picture>, MovieError> nextPicture();

    // Where the pictures read so far were not decoded whole, in time order: from a packet the
    // decoder refused, or a picture it patched up where it could not read it, to the next key
    // picture (the pictures between are built on the damaged one).
    const std::vector<Undecoded>& undecoded() const;

    struct Impl;

private:
    explicit MovieReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The sound of one track: interleaved 32-bit float samples at `sampleRate`, sample 0 at the
// movie's zero, gaps in the track filled with silence.
struct Sound {
    std::vector<float> samples;
    int channels = 2;
    int sampleRate = 48000;

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};

// Decodes sound track `stream` of a movie (or of a sound file) whole, resampled to
// `sampleRate` and mixed to `channels`. A file cut short yields the sound up to where it ends.
// Fails with a sentence when the file cannot be read or the stream is no sound track. Any thread.
Result<Sound, MovieError> readSound(const std::filesystem::path& file, int stream, int sampleRate, int channels);

// The sound tracks of a file (for an external voice recording, which has no picture). Any thread.
Result<std::vector<SoundTrackInfo>, MovieError> soundTracks(const std::filesystem::path& file);

} // namespace qc::movie
