#pragma once

#include "base/Result.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraError.h"
#include "platform/camera/CameraFormat.h"
#include "platform/camera/CameraSource.h"

#include <memory>
#include <string>

namespace qc::camera {

// A V4L2 capture device streaming through memory-mapped buffers, which it holds only while it
// streams: a stopped camera leaves the device free for another user. Pictures are converted to BGRA
// on the camera's own thread and stamped with the driver's capture time when the driver gives
// one on the monotonic clock (the host clock), else with the time they arrive.
class V4l2Camera final : public CameraSource {
public:
    // Opens the device and agrees on a format (see chooseFormat); nothing streams yet. Any thread.
    static Result<std::unique_ptr<V4l2Camera>, CameraError> open(const CameraDevice& device);
    ~V4l2Camera() override; // stops

    const std::string& name() const override;
    Result<void, std::string> start() override;
    void stop() override;

    // The format agreed with the driver. Any thread.
    const CameraFormat& format() const;

    struct Impl;

private:
    explicit V4l2Camera(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qc::camera
