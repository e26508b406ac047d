/*
 * Lets a test decide whether a camera starts, and builds one-colour pictures for it to push.
 */
#include "platform/camera/pattern/ManualCamera.h"

#include <vector>

namespace qc::test {

Result<void, std::string> ManualCamera::start()
{
    if (!refusal_.empty())
        return fail(refusal_);
    running_ = true;
    return {};
}

camera::CameraFrame solidFrame(int width, int height, double time, std::uint8_t blue, std::uint8_t green,
                               std::uint8_t red)
{
    // The cast comes first so that the whole product is computed in size_t, not int.
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels->size(); i += 4) {
        (*pixels)[i] = blue;
        (*pixels)[i + 1] = green;
        (*pixels)[i + 2] = red;
        (*pixels)[i + 3] = 255;
    }
    camera::CameraFrame frame;
    frame.data = pixels->data();
    frame.stride = width * 4;
    frame.width = width;
    frame.height = height;
    frame.time = time;
    // Moving the pointer leaves the pixels where they are, so data stays valid as long as owner
    // lives.
    frame.owner = std::move(pixels);
    return frame;
}

} // namespace qc::test
