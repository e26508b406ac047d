#pragma once

#include "session/take/TakeEngines.h"

namespace qc {

// The inputs of this desktop: the video devices and the sound server's microphones. A
// microphone listing that fails keeps the last list, so a sound server that is briefly away
// does not undo the user's choice.
class DesktopInputDevices : public InputDevices {
public:
    std::vector<InputDevice> cameras() override;
    std::vector<InputDevice> microphones() override;
    std::optional<std::string> defaultMicrophoneName() override;
    std::unique_ptr<CameraEngine> makeCamera(const std::filesystem::path& output) override;

private:
    std::vector<InputDevice> last_;
};

} // namespace qc
