#pragma once

#include "platform/camera/CameraSource.h"

#include <atomic>
#include <string>
#include <thread>

namespace qc::test {

// A camera that plays an FFmpeg filter graph (for example "testsrc2=size=1280x720:rate=30" or
// "color=c=black:size=640x360:rate=30") in real time: each picture is delivered when its time
// comes and stamped with that host-clock time. The graph ends the stream when it ends.
class TestPatternCamera final : public camera::CameraSource {
public:
    explicit TestPatternCamera(std::string graph, std::string name = "Test pattern");
    ~TestPatternCamera() override;

    const std::string& name() const override { return name_; }
    Result<void, std::string> start() override;
    void stop() override;

    // Pictures delivered so far.
    int delivered() const { return delivered_; }
    // Whether the graph came to its end.
    bool ended() const { return ended_; }

private:
    void run(void* input);

    std::string graph_;
    std::string name_;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> delivered_{0};
    std::atomic<bool> ended_{false};
    bool running_ = false;
};

} // namespace qc::test
