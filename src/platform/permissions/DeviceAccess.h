#pragma once

#include <filesystem>

namespace qc::permissions {

enum class DeviceAccess {
    allowed,
    refused, // present, but this user may not open it
    none,    // nothing of the kind is connected
    noServer, // the sound server isn't running, so no input can be known or opened
};

// Whether a video capture device ("video*" in `devices`) can be opened for reading and
// writing. Any thread.
DeviceAccess videoDeviceAccess(const std::filesystem::path& devices = "/dev");

// Whether the sound server lets us open its default input, and when it doesn't, whether a
// sound server answers at all. Any thread.
DeviceAccess microphoneAccess();

} // namespace qc::permissions
