#pragma once

#include "base/Result.h"
#include "platform/movie/MovieError.h"
#include "platform/movie/MovieSettings.h"

#include <functional>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVPacket;

namespace qc::movie {

// One AAC track laid out on the movie's clock: each piece of sound goes where its time says,
// silence fills what the source never delivered (a late start, a pause, a dropout), and sound
// that overlaps what was already placed is cut, and the slow drift of the sound card's clock
// against the host clock is taken up a sample at a time, so the track stays in step with the
// picture.
// Not thread-safe: the movie writer's encoding thread owns it.
class AudioEncoder {
public:
    using PacketSink = std::function<bool(AVPacket*)>;

    static Result<std::unique_ptr<AudioEncoder>, MovieError> open(const AudioSettings& settings, bool globalHeader);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    const AVCodecContext* context() const { return codec_; }

    // `interleaved` holds `frames` frames of the track's channel count; `offset` is the time of
    // the first one in seconds from the start of the movie.
    Result<void, MovieError> place(const float* interleaved, std::size_t frames, double offset, const PacketSink& sink);
    // Pads with silence up to `offset` seconds and drains the encoder.
    Result<void, MovieError> finish(double offset, const PacketSink& sink);

private:
    AudioEncoder(AVCodecContext* codec, int channels);
    Result<void, MovieError> push(const float* interleaved, std::size_t frames, const PacketSink& sink);
    Result<void, MovieError> encodePending(bool all, const PacketSink& sink);
    Result<void, MovieError> drain(const PacketSink& sink);

    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int channels_ = 0;
    int frameSize_ = 1024;
    long long placed_ = 0;      // samples laid on the track so far, priming included
    long long encodedPts_ = 0;  // pts of the next frame given to the encoder
    std::vector<std::vector<float>> pending_; // planar samples not yet encoded
};

} // namespace qc::movie
