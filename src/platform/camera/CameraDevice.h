#pragma once

#include <string>
#include <vector>

namespace qc::camera {

// A camera the system offers. `id` stays the same across replugging and restarts where the
// system gives the device a stable link (/dev/v4l/by-id/...); otherwise it is the device path.
struct CameraDevice {
    std::string id;
    std::string name; // as the driver names it, for people
    std::string path; // the device node, /dev/videoN

    bool operator==(const CameraDevice&) const = default;
};

// The video capture devices present now, in the order of their device nodes. Nodes that only
// carry metadata or output are left out. Any thread.
std::vector<CameraDevice> listCameras();

} // namespace qc::camera
