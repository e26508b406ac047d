#pragma once

#include <string>

namespace qc::camera {

// Why a camera could not be opened, with the sentence shown to the user.
struct CameraError {
    enum class Kind {
        missing,     // the device is not there (unplugged, or never was)
        refused,     // the user may not open it
        busy,        // another program holds it
        unsupported, // not a camera, or no picture format we can read
        failed,      // anything else the driver said
    };
    Kind kind = Kind::failed;
    std::string message;

    // The error for an `errno` from opening or starting the camera called `name`.
    static CameraError fromErrno(int code, const std::string& name);
    static CameraError unsupported(const std::string& name);
};

} // namespace qc::camera
