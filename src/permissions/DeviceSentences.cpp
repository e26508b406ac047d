/*
 * Chooses the problem and remedy to show for a microphone or camera from the access found; other
 * kinds and allowed access give none.
 */
#include "permissions/DeviceSentences.h"

namespace qc::permission {

std::optional<DeviceTrouble> deviceTrouble(RecordingPermission kind, PermissionBackend::Access access)
{
    using Access = PermissionBackend::Access;
    if (access == Access::allowed)
        return std::nullopt;
    if (kind == RecordingPermission::microphone) {
        switch (access) {
        case Access::noServer:
            return DeviceTrouble{"The sound server isn't running", "Start PulseAudio or PipeWire", true};
        case Access::noDevice:
            return DeviceTrouble{"No microphone is connected", "Connect a microphone", true};
        // Allowed has already returned above and is listed only to complete the switch; refused
        // goes on to the sentence after it.
        case Access::refused:
        case Access::allowed:
            break;
        }
        return DeviceTrouble{"The sound server won't let Quellcast record from its input",
                             "Check in the sound settings that an input device is connected and not muted", false};
    }
    if (kind == RecordingPermission::camera) {
        // Each answer other than a missing camera is explained as a lack of rights to the device
        // file, which a user can still change, so outOfReach stays false there.
        if (access == Access::noDevice)
            return DeviceTrouble{"No camera is connected", "Connect a camera", true};
        return DeviceTrouble{"Your user may not open the camera's device (/dev/video*)",
                             "Ask your administrator to add your user to the \"video\" group and log in again", false};
    }
    return std::nullopt;
}

} // namespace qc::permission
