#pragma once

#include "base/Result.h"
#include "platform/camera/CameraFormat.h"
#include "platform/camera/CameraFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qc::camera {

// Turns the buffers a camera fills (YUYV, or MJPEG decoded by FFmpeg) into BGRA frames. Each
// frame gets pixels of its own, so the camera's buffer can go back to the driver at once.
// Not thread-safe: one camera thread owns it.
class FrameConverter {
public:
    static Result<std::unique_ptr<FrameConverter>, std::string> create(const CameraFormat& format);
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // `bytes` is what the camera filled. A JPEG picture may have another size than asked for;
    // the frame takes the picture's own. Fails with a sentence for the log on a short or
    // damaged buffer.
    Result<CameraFrame, std::string> convert(const std::uint8_t* data, std::size_t bytes, double time);

    struct Impl;

private:
    explicit FrameConverter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::camera
