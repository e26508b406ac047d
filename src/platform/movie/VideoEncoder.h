#pragma once

#include "base/Result.h"
#include "platform/movie/MovieError.h"
#include "platform/movie/MovieSettings.h"
#include "platform/movie/VideoFrame.h"

#include <functional>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVPacket;

namespace qc::movie {

// Turns captured pictures into compressed video. HEVC on the graphics card (VAAPI) when the
// machine has one that opens; otherwise H.264 with libx264 tuned to keep up in real time,
// because a frame dropped for a slow encoder costs the user more than a larger file.
// Not thread-safe: the movie writer's encoding thread owns it.
class VideoEncoder {
public:
    using PacketSink = std::function<bool(AVPacket*)>;

    // timeBase: the unit of the `pts` given to `encode`, as 1/timeBaseDen seconds.
    static Result<std::unique_ptr<VideoEncoder>, MovieError> open(const VideoSettings& settings,
                                                                  int timeBaseDen, bool globalHeader);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    const AVCodecContext* context() const;
    // "hevc_vaapi" or "libx264 <preset>": the log names the encoder that ran.
    const std::string& description() const { return description_; }

    // Converts (and scales, when the captured size changed) the picture, encodes it and hands
    // every packet that comes out to `sink`.
    Result<void, MovieError> encode(const VideoFrame& frame, long long pts, const PacketSink& sink);
    // Drains the encoder at the end of the take.
    Result<void, MovieError> flush(const PacketSink& sink);

    struct Impl;

private:
    explicit VideoEncoder(std::unique_ptr<Impl> impl, std::string description);
    Result<void, MovieError> drain(const PacketSink& sink);

    std::unique_ptr<Impl> impl_;
    std::string description_;
};

// FFmpeg's text for an error code, for sentences that follow "Could not write the video: ".
std::string ffmpegError(int code);

} // namespace qc::movie
