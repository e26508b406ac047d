#pragma once

#include "setuplink/SetupTarget.h"

#include <functional>

namespace qc {
class AppModel;
}

namespace qc::setuplink {

// The setup link's view of the running application: the session model for the inputs, the
// capture mode and the permissions. The teleprompter and the setup window are reached through
// the callbacks, filled in by their owners; while one is unset the teleprompter reads as off
// and in English and its switches change nothing. Main thread.
class AppModelSetupTarget : public SetupTarget {
public:
    struct Hooks {
        std::function<std::optional<std::string>()> defaultMicrophoneName;
        std::function<bool()> teleprompterOn;
        std::function<bool()> followVoice;
        std::function<bool()> teleprompterFrench;
        std::function<void(bool)> setTeleprompterOn;
        std::function<void(bool)> setFollowVoice;
        // Opens the setup window (every permission, a "Done" action); `connectAgent` is what its
        // agent-connection button does.
        std::function<void(std::function<void()> connectAgent)> showSetupWindow;
    };

    AppModelSetupTarget(AppModel& model, Hooks hooks);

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
    Hooks hooks_;
};

} // namespace qc::setuplink
