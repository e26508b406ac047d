#pragma once

#include "permissions/PermissionBackend.h"
#include "permissions/RecordingPermission.h"

#include <optional>
#include <string>

namespace qc::permission {

// What keeps a camera or microphone that isn't granted from working, said as this desktop has
// it: there is no privacy switch here, so the reason is the device, its file, or the sound
// server. Each part is one clause, to be built into the sentence of the place showing it.
struct DeviceTrouble {
    std::string what;   // "The sound server isn't running"
    std::string remedy; // "Start PulseAudio or PipeWire"
    // True when nothing Quellcast can ask for or open would help (no device, no server).
    bool outOfReach = false;
};

// None for the kinds that are no device, and for an allowed one.
std::optional<DeviceTrouble> deviceTrouble(RecordingPermission kind, PermissionBackend::Access access);

} // namespace qc::permission
