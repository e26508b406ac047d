#pragma once

#include "session/take/TakeTarget.h"
#include "session/take/TakeTypes.h"
#include "base/Result.h"
#include "capture/pointer/CursorTracker.h"
#include "capture/screen/RecorderError.h"

#include <QCoroTask>
#include <QRectF>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qc::camera {
class CameraSource;
}

namespace qc {

class PointerJournal;

// The engines a take drives, each behind the few calls the session makes of it, so the take's
// rules can be tried against fakes and the engines still being built can be joined later.
// Every call is made on the main thread.

// Writes "screen.mov". One per take.
class ScreenEngine {
public:
    virtual ~ScreenEngine() = default;
    virtual QCoro::Task<Result<void, RecorderError>> start(const TakeTarget& target,
        std::filesystem::path output, bool systemAudio, bool microphone, std::optional<std::string> microphoneID) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // The host-clock time of the first picture written.
    virtual QCoro::Task<Result<double, RecorderError>> stop() = 0;
    virtual std::vector<std::string> audioTracks() const = 0;
    // Called on any thread when the capture ends by itself, with the reason for the log.
    virtual void setOnUnexpectedStop(std::function<void(const RecorderError&)> handler) = 0;
    // Called once on any thread with the host-clock time of the first picture written, as soon
    // as it is; set before `start`.
    virtual void setOnFirstFrame(std::function<void(double)> handler) = 0;
};

// Records the pointer, clicks and keys. One for the life of the session.
class PointerEngine {
public:
    virtual ~PointerEngine() = default;
    // `areas` gives the rectangles for a press's or release's own host-clock time.
    virtual void setIgnoredClickAreas(std::function<std::vector<QRectF>(double at)> areas) = 0;
    virtual void setRecordsOwnApp(bool records) = 0;
    // `journal`, when given, receives every record as it is made.
    virtual void start(const QRectF& bounds, std::function<std::optional<QRectF>()> follow,
                       std::shared_ptr<PointerJournal> journal) = 0;
    virtual CursorTracker::Result stop() = 0;
};

// Writes "camera.mov". One per take.
class CameraEngine {
public:
    virtual ~CameraEngine() = default;
    // Starts the device; `beforeRunning` runs once the device is open, before frames flow, with
    // the recorder's own camera stream, the one stream of the device the others may watch. The
    // error is a sentence for the user.
    using BeforeRunning = std::function<void(std::shared_ptr<camera::CameraSource>)>;
    virtual Result<void, std::string> start(const InputDevice& device, BeforeRunning beforeRunning) = 0;
    virtual void setPaused(bool paused) = 0;
    // The host-clock time of the first frame written, none when no frame was.
    virtual QCoro::Task<std::optional<double>> stop() = 0;
    // Called once on any thread with the host-clock time of the first frame written, as soon as
    // it is; set before `start`.
    virtual void setOnFirstFrame(std::function<void(double)> handler) = 0;
};

// The cameras and microphones that can be chosen, in the system's order.
class InputDevices {
public:
    virtual ~InputDevices() = default;
    virtual std::vector<InputDevice> cameras() = 0;
    virtual std::vector<InputDevice> microphones() = 0;
    // The name of the input used when none is chosen; none when there is none.
    virtual std::optional<std::string> defaultMicrophoneName() = 0;
    // A webcam recorder writing to `output`.
    virtual std::unique_ptr<CameraEngine> makeCamera(const std::filesystem::path& output) = 0;
};

// Watches the chosen inputs: the microphone meter with its silence verdict, the camera's
// picture with its black verdict, and the floating camera preview.
class InputChecks {
public:
    virtual ~InputChecks() = default;
    virtual bool cameraBlack() const = 0;
    virtual bool micSeemsDead() const = 0;
    // Opens the meter on `deviceID` (none: the default input) when wanted, else closes it.
    virtual void monitorMic(bool wanted, const std::optional<std::string>& deviceID, bool keepVerdict) = 0;
    // Called once when the open microphone is first heard.
    virtual void setOnHeard(std::function<void()> heard) = 0;
    // The camera preview panel: shown on the device, or closed (its session stopped).
    virtual void showCameraPreview(const InputDevice& device, bool mirrored) = 0;
    virtual void closeCameraPreview() = 0;
    // During a take: the black-picture check watches the webcam recorder's own stream, and the
    // preview shows it when wanted (else it closes), so the device is never opened twice.
    virtual void watchRecorderCamera(std::shared_ptr<camera::CameraSource> source, bool showPreview,
                                     bool mirrored) = 0;
    virtual void setOnPreviewClosed(std::function<void()> closed) = 0;
};

// The overlays around a take: the countdown, the area and window pickers and the outline of
// what is recorded. The window side provides them.
class TakeOverlays {
public:
    virtual ~TakeOverlays() = default;
    // Counts down from `seconds`, one number a second; false when the user pressed Escape.
    virtual QCoro::Task<bool> countdown(int seconds) = 0;

    virtual void showRegionPicker(const std::optional<QRectF>& region) = 0;
    virtual void hideRegionPicker() = 0;
    virtual bool regionPickerShowing() const = 0;
    virtual void setRegionPickerRegion(const std::optional<QRectF>& region) = 0;
    virtual void setRegionPickerRatio(std::string_view ratio) = 0;
    // The user drew an area (or cleared it); the user freed the ratio.
    virtual void setRegionHandlers(std::function<void(std::optional<QRectF>)> changed,
                                   std::function<void()> unlocked) = 0;

    virtual void showWindowPicker(const std::vector<x11::WindowInfo>& windows) = 0;
    virtual void updateWindowPicker(const std::vector<x11::WindowInfo>& windows) = 0;
    virtual void hideWindowPicker() = 0;
    virtual void setWindowPickHandler(std::function<void(const x11::WindowInfo&)> picked) = 0;

    virtual void showRecordingFrame(const FrameTarget& target, bool dimOutside) = 0;
    virtual void hideRecordingFrame() = 0;
};

// One main window of the application, as the window side registers it.
class WindowSession {
public:
    virtual ~WindowSession() = default;
    virtual bool hasEditor() const = 0;
    // Its editor is writing an export.
    virtual bool isExporting() const = 0;
    virtual bool windowExists() const = 0;
    virtual bool windowVisible() const = 0; // shown and not minimised
    virtual bool windowIsActive() const = 0;
    virtual std::uint32_t windowId() const = 0;
    virtual void minimise() = 0;
    virtual void bringBack() = 0;
};

// Questions the session asks the user, answered by the window side with the index of the
// button chosen.
struct Question {
    std::string message;
    std::string informative;
    std::vector<std::string> buttons;
    bool firstIsDestructive = false;
};

} // namespace qc
