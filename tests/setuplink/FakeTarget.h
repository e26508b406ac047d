/*
 * Stands in for the application in the setup link's tests, with plain public fields in place of
 * devices, settings and windows. A test fills the fields, hands the target to a SetupHandler and
 * reads the same fields back: setters overwrite them unchecked. Two counters record calls that
 * leave no other trace.
 */
#pragma once

#include "setuplink/SetupTarget.h"

#include <map>

namespace qc::test {

// An application whose setup the link reads and changes, recording what was set.
struct FakeTarget : setuplink::SetupTarget {
    bool isIdle = true;
    std::vector<InputDevice> cameraList;
    std::vector<InputDevice> microphoneList;
    // A status reply shows this name, marked as the system default, when the chosen microphone is
    // not in the list.
    std::optional<std::string> defaultMic = std::string("Built-in Audio");
    // Empty means no device is chosen; for the microphone the system default then applies. An id
    // need not be in the lists, so a test can choose a device that is gone.
    std::optional<std::string> cameraID, microphoneID;
    bool camera = false, microphone = false, systemAudio = true, teleprompter = false, voice = false, french = false;
    int refreshes = 0;
    int setupWindows = 0;

    std::string appName() const override { return "quellcast"; }
    bool idle() const override { return isIdle; }
    CaptureMode captureMode() const override { return CaptureMode::window; }
    void refreshDevices() override { ++refreshes; }
    std::vector<InputDevice> cameras() const override { return cameraList; }
    std::vector<InputDevice> microphones() const override { return microphoneList; }
    std::optional<std::string> defaultMicrophoneName() const override { return defaultMic; }
    std::optional<std::string> cameraDeviceID() const override { return cameraID; }
    std::optional<std::string> microphoneDeviceID() const override { return microphoneID; }
    void setCameraDeviceID(std::optional<std::string> id) override { cameraID = std::move(id); }
    void setMicrophoneDeviceID(std::optional<std::string> id) override { microphoneID = std::move(id); }
    bool recordCamera() const override { return camera; }
    bool recordMicrophone() const override { return microphone; }
    bool recordSystemAudio() const override { return systemAudio; }
    void setRecordCamera(bool on) override { camera = on; }
    void setRecordMicrophone(bool on) override { microphone = on; }
    void setRecordSystemAudio(bool on) override { systemAudio = on; }
    bool teleprompterOn() const override { return teleprompter; }
    bool followVoice() const override { return voice; }
    bool teleprompterFrench() const override { return french; }
    void setTeleprompterOn(bool on) override { teleprompter = on; }
    void setFollowVoice(bool on) override { voice = on; }
    PermissionStatus permissionStatus(RecordingPermission kind) const override
    {
        // Gives a status reply two wordings to show: "allowed" for the screen and "not_asked" for
        // the camera.
        return kind == RecordingPermission::screen ? PermissionStatus::granted : PermissionStatus::notAsked;
    }
    void openSetupWindow() override { ++setupWindows; }
};

} // namespace qc::test
