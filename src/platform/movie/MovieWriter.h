#pragma once

#include "base/Result.h"
#include "platform/movie/MovieError.h"
#include "platform/movie/MovieSettings.h"
#include "platform/movie/VideoFrame.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qc::movie {

// Writes a QuickTime movie of one picture track and any number of AAC sound tracks, in
// fragments, so that a take cut short by a crash or a full disk still plays up to its last
// fragment. Appends never wait for the encoders: they run on a thread of the writer's own,
// behind a short queue, and `videoReady` says when that queue is full.
class MovieWriter {
public:
    // Creates the file and opens the encoders. Fails with the reason when the file cannot be
    // created or no encoder opens; nothing is left on disk then.
    static Result<std::unique_ptr<MovieWriter>, MovieError> create(const std::filesystem::path& file,
                                                                   const MovieSettings& settings);
    ~MovieWriter(); // cancels when neither finished nor cancelled
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // The encoder that runs, for the log: "hevc_vaapi" or "libx264 ultrafast". Any thread.
    const std::string& encoderName() const;

    // The host-clock time (seconds) that becomes the movie's zero; nothing earlier is written.
    // Call once, before the first append. Any thread.
    void startSession(double hostTime);
    // Whether the picture queue has room. Any thread.
    bool videoReady() const;
    // Queues a picture taken at `hostTime`. False when the queue is full, the time is not after
    // the previous picture's, or the writer has failed. Any thread.
    bool appendVideo(VideoFrame frame, double hostTime);
    // Queues a piece of sound for track `track` (0 = the first sound track): `frames` frames of
    // interleaved 32-bit float samples, the first heard at `hostTime`. Copies the samples.
    // False when the writer has failed. Any thread.
    bool appendAudio(std::size_t track, const float* interleaved, std::size_t frames, double hostTime);

    // True once a write or an encoder has failed; `failure` says why. Any thread.
    bool failed() const;
    std::string failure() const;
    // After `finish` or `cancel`: whether the file still holds at least one complete fragment
    // after a failure cut it back, so that it plays up to the failure.
    bool keptWholeFragments() const;

    // Ends the movie at `hostTime`, drains the encoders and closes the file. Fails when any
    // write failed; what reached the disk before stays playable. Blocks; any thread but a
    // capture callback.
    Result<void, MovieError> finish(double hostTime);
    // Stops without finishing and removes the file. Blocks; any thread.
    void cancel();

    struct Impl;

private:
    explicit MovieWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::movie
