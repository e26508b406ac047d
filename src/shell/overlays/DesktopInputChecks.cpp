/*
 * Joins the input monitor and the floating preview panel behind the session's input checks. The
 * panel shows either a camera opened here or the recorder's stream, and the monitor watches
 * whichever one was set last. The two are held apart because only the camera opened here may be
 * stopped here.
 */
#include "shell/overlays/DesktopInputChecks.h"

#include "base/log/Log.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/V4l2Camera.h"

namespace qc {

DesktopInputChecks::DesktopInputChecks()
{
    panel_.setMonitor(&monitor_);
    panel_.onClose = [this] {
        // The user closed the panel: its camera is no longer needed.
        releaseCamera();
        if (onPreviewClosed_)
            onPreviewClosed_();
    };
}

DesktopInputChecks::~DesktopInputChecks()
{
    // The handler is cleared first, so closing the panel during destruction can't call back into
    // the session.
    panel_.onClose = nullptr;
    panel_.close();
    releaseCamera();
}

void DesktopInputChecks::monitorMic(bool wanted, const std::optional<std::string>& deviceID, bool keepVerdict)
{
    monitor_.monitorMic(wanted, deviceID, keepVerdict);
}

void DesktopInputChecks::setOnHeard(std::function<void()> heard)
{
    monitor_.onHeard = std::move(heard);
}

void DesktopInputChecks::showCameraPreview(const InputDevice& device, bool mirrored)
{
    panel_.setMirrored(mirrored);
    // The same camera is already running, so it is shown again with the new mirroring instead of
    // being reopened.
    if (camera_ && cameraID_ == device.id) {
        panel_.show(camera_);
        return;
    }
    // The previous camera is let go before the search, so after any failure below no camera is
    // held and the next call tries afresh.
    releaseCamera();
    for (const auto& candidate : camera::listCameras()) {
        if (candidate.id != device.id)
            continue;
        auto opened = camera::V4l2Camera::open(candidate);
        if (!opened) {
            Log::write("camera preview: " + opened.error().message);
            return;
        }
        std::shared_ptr<camera::CameraSource> source = std::move(opened).value();
        if (auto started = source->start(); !started) {
            Log::write("camera preview: " + started.error());
            return;
        }
        // Stored only once started, so a camera held here is one whose start succeeded.
        camera_ = std::move(source);
        cameraID_ = device.id;
        monitor_.watchCamera(*camera_);
        panel_.show(camera_);
        return;
    }
    Log::write("camera preview: the camera \"" + device.name + "\" isn't connected");
}

void DesktopInputChecks::closeCameraPreview()
{
    panel_.close();
    releaseCamera();
    // Drops only this reference; the recorder's stream runs on.
    recorderCamera_.reset();
}

void DesktopInputChecks::watchRecorderCamera(std::shared_ptr<camera::CameraSource> source, bool showPreview,
                                             bool mirrored)
{
    // Frees the idle preview's camera before the recorder's stream takes its place. A null source
    // then just closes the panel.
    releaseCamera();
    recorderCamera_ = std::move(source);
    if (!recorderCamera_) {
        panel_.close();
        return;
    }
    monitor_.watchCamera(*recorderCamera_);
    if (!showPreview) {
        panel_.close();
        return;
    }
    panel_.setMirrored(mirrored);
    panel_.show(recorderCamera_);
}

void DesktopInputChecks::setOnPreviewClosed(std::function<void()> closed)
{
    onPreviewClosed_ = std::move(closed);
}

void DesktopInputChecks::releaseCamera()
{
    // Stopped explicitly because the panel was handed the same shared pointer, so dropping this
    // reference alone might not end the stream.
    if (camera_)
        camera_->stop();
    camera_.reset();
    cameraID_.clear();
}

} // namespace qc
