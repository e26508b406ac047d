#pragma once

#include "session/take/TakeTypes.h"
#include "permissions/RecordingPermission.h"

#include <optional>
#include <string>
#include <vector>

namespace qc::setuplink {

// What the setup link reads and changes of the running application: the session's inputs and
// capture mode, the permissions, the teleprompter and the setup window. Setters go through the
// owners' normal setters, so changes are kept and pass the permission gate. Main thread.
class SetupTarget {
public:
    virtual ~SetupTarget() = default;

    // The executable's file name, as the status names the application.
    virtual std::string appName() const = 0;
    // False while a take is starting, running or finishing.
    virtual bool idle() const = 0;
    virtual CaptureMode captureMode() const = 0;

    virtual void refreshDevices() = 0;
    virtual std::vector<InputDevice> cameras() const = 0;
    virtual std::vector<InputDevice> microphones() const = 0;
    virtual std::optional<std::string> defaultMicrophoneName() const = 0;
    virtual std::optional<std::string> cameraDeviceID() const = 0;
    virtual std::optional<std::string> microphoneDeviceID() const = 0;
    virtual void setCameraDeviceID(std::optional<std::string> id) = 0;
    virtual void setMicrophoneDeviceID(std::optional<std::string> id) = 0;

    virtual bool recordCamera() const = 0;
    virtual bool recordMicrophone() const = 0;
    virtual bool recordSystemAudio() const = 0;
    virtual void setRecordCamera(bool on) = 0;
    virtual void setRecordMicrophone(bool on) = 0;
    virtual void setRecordSystemAudio(bool on) = 0;

    virtual bool teleprompterOn() const = 0;
    virtual bool followVoice() const = 0;
    virtual bool teleprompterFrench() const = 0;
    virtual void setTeleprompterOn(bool on) = 0;
    virtual void setFollowVoice(bool on) = 0;

    virtual PermissionStatus permissionStatus(RecordingPermission kind) const = 0;
    // Opens the setup window listing every permission and brings the application forward.
    virtual void openSetupWindow() = 0;
};

} // namespace qc::setuplink
