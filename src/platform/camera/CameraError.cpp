/*
 * Turns a failed system call's errno into an error kind with a sentence for the user, giving codes
 * for a request the node can't serve the same answer as a camera without a readable format.
 */
#include "platform/camera/CameraError.h"

#include <cerrno>
#include <cstring>

namespace qc::camera {

CameraError CameraError::fromErrno(int code, const std::string& name)
{
    const std::string quoted = "\"" + name + "\"";
    switch (code) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {Kind::missing, "The camera " + quoted + " isn't connected. Plug it in or choose another camera."};
    case EACCES:
    case EPERM:
        return {Kind::refused, "Quellcast may not use the camera " + quoted
                                   + ". Add your user to the \"video\" group, log in again and try again."};
    case EBUSY:
        return {Kind::busy, "The camera " + quoted + " is in use by another program. Close it and try again."};
    case ENOTTY:
    case EINVAL:
        return unsupported(name);
    // Other codes keep the system's own text, so EIO becomes `failed` with strerror's words in
    // brackets.
    default:
        return {Kind::failed, "The camera " + quoted + " could not start (" + std::strerror(code) + ")."};
    }
}

CameraError CameraError::unsupported(const std::string& name)
{
    return {Kind::unsupported,
            "The camera \"" + name + "\" offers no picture Quellcast can read. Choose another camera."};
}

} // namespace qc::camera
