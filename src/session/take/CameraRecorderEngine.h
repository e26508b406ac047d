#pragma once

#include "session/take/TakeEngines.h"
#include "capture/camera/CameraRecorder.h"

namespace qc {

// The webcam recorder of one take, as the session drives it.
class CameraRecorderEngine : public CameraEngine {
public:
    explicit CameraRecorderEngine(std::filesystem::path output) : recorder_(std::move(output)) {}

    // Opens the camera whose id is `device.id`, as listed now. Main thread.
    Result<void, std::string> start(const InputDevice& device, BeforeRunning beforeRunning) override;
    void setPaused(bool paused) override { recorder_.setPaused(paused); }
    void setOnFirstFrame(std::function<void(double)> handler) override
    {
        recorder_.firstFrameObserver = std::move(handler);
    }
    // Finishes "camera.mov" on the thread pool, so the main thread goes on while it drains.
    QCoro::Task<std::optional<double>> stop() override;

private:
    CameraRecorder recorder_;
};

} // namespace qc
