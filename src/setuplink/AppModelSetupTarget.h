#pragma once

#include "setuplink/SetupTarget.h"

#include <functional>

namespace qc {
class AppModel;
}

namespace qc::setuplink {

// What the setup link needs of the windows beside the session: the teleprompter's switches and
// the setup window. The window layer implements it whole. Main thread.
class SetupLinkWindows {
public:
    virtual ~SetupLinkWindows() = default;
    virtual bool teleprompterOn() const = 0;
    virtual bool followVoice() const = 0;
    virtual bool teleprompterFrench() const = 0;
    virtual void setTeleprompterOn(bool on) = 0;
    virtual void setFollowVoice(bool on) = 0;
    // Opens the setup window (every permission, a "Done" action); `connectAgent` is what its
    // agent-connection button does.
    virtual void showSetupWindow(std::function<void()> connectAgent) = 0;
};

// The setup link's view of the running application: the session model for the inputs, the
// default microphone, the capture mode and the permissions; the teleprompter and the setup
// window through the window side. Main thread.
class AppModelSetupTarget : public SetupTarget {
public:
    AppModelSetupTarget(AppModel& model, SetupLinkWindows& windows);

    std::string appName() const override;
    bool idle() const override;
    CaptureMode captureMode() const override;
    void refreshDevices() override;
    std::vector<InputDevice> cameras() const override;
    std::vector<InputDevice> microphones() const override;
    std::optional<std::string> defaultMicrophoneName() const override;
    std::optional<std::string> cameraDeviceID() const override;
    std::optional<std::string> microphoneDeviceID() const override;
    void setCameraDeviceID(std::optional<std::string> id) override;
    void setMicrophoneDeviceID(std::optional<std::string> id) override;
    bool recordCamera() const override;
    bool recordMicrophone() const override;
    bool recordSystemAudio() const override;
    void setRecordCamera(bool on) override;
    void setRecordMicrophone(bool on) override;
    void setRecordSystemAudio(bool on) override;
    bool teleprompterOn() const override;
    bool followVoice() const override;
    bool teleprompterFrench() const override;
    void setTeleprompterOn(bool on) override;
    void setFollowVoice(bool on) override;
    PermissionStatus permissionStatus(RecordingPermission kind) const override;
    void openSetupWindow() override;

private:
    AppModel& model_;
    SetupLinkWindows& windows_;
};

} // namespace qc::setuplink
