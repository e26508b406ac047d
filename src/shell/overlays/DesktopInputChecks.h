#pragma once

#include "session/take/TakeEngines.h"
#include "capture/monitor/InputMonitor.h"
#include "captureui/preview/CameraPreviewPanel.h"

#include <memory>

namespace qc::camera {
class CameraSource;
}

namespace qc {

// The session's input checks as the desktop shows them: the microphone meter and the camera's
// black-picture check of the input monitor, and the floating camera preview on a camera opened
// for it. The window side makes one and hands it to the session model. Main thread only.
class DesktopInputChecks : public InputChecks {
public:
    DesktopInputChecks();
    ~DesktopInputChecks() override;

    bool cameraBlack() const override { return monitor_.cameraBlack(); }
    bool micSeemsDead() const override { return monitor_.micSeemsDead(); }
    void monitorMic(bool wanted, const std::optional<std::string>& deviceID, bool keepVerdict) override;
    void setOnHeard(std::function<void()> heard) override;
    // Opens the camera whose id is `device.id` and shows it; a camera that cannot be opened is
    // logged and shows nothing.
    void showCameraPreview(const InputDevice& device, bool mirrored) override;
    // Closes the panel and lets go of the camera, so a take's recorder can open it.
    void closeCameraPreview() override;
    void setOnPreviewClosed(std::function<void()> closed) override;
    // Watches the take's camera stream, which belongs to the recorder: it is never stopped here.
    void watchRecorderCamera(std::shared_ptr<camera::CameraSource> source, bool showPreview, bool mirrored) override;

    // The meter's readings, for the capture bar's level bars.
    InputMonitor& monitor() { return monitor_; }

private:
    void releaseCamera();

    InputMonitor monitor_;
    CameraPreviewPanel panel_;
    // The camera opened for the preview while idle, stopped when let go.
    std::shared_ptr<camera::CameraSource> camera_;
    // The take recorder's stream, watched but not owned.
    std::shared_ptr<camera::CameraSource> recorderCamera_;
    std::string cameraID_;
    std::function<void()> onPreviewClosed_;
};

} // namespace qc
