#pragma once

#include "platform/camera/CameraSource.h"

#include <cstdint>

namespace qc::test {

// A camera the test drives itself: `push` delivers a picture on the calling thread, at the
// time the test chooses.
class ManualCamera final : public camera::CameraSource {
public:
    const std::string& name() const override { return name_; }
    Result<void, std::string> start() override;
    void stop() override { running_ = false; }

    bool running() const { return running_; }
    // Fails the next start with `why`.
    void refuseStart(std::string why) { refusal_ = std::move(why); }
    void push(const camera::CameraFrame& frame) { deliver(frame); }

private:
    std::string name_ = "Manual camera";
    std::string refusal_;
    bool running_ = false;
};

// A picture of one colour.
camera::CameraFrame solidFrame(int width, int height, double time, std::uint8_t blue, std::uint8_t green,
                               std::uint8_t red);

} // namespace qc::test
