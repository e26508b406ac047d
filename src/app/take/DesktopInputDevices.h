#pragma once

#include "app/take/TakeEngines.h"

namespace qc {

// The inputs of this desktop: the sound server's microphones. No camera is offered until the
// webcam recorder is joined. A listing that fails keeps the last list, so a sound server that
// is briefly away does not undo the user's choice.
class DesktopInputDevices : public InputDevices {
public:
    std::vector<InputDevice> cameras() override { return {}; }
    std::vector<InputDevice> microphones() override;
    std::optional<std::string> defaultMicrophoneName() override;
    std::unique_ptr<CameraEngine> makeCamera(const std::filesystem::path&) override { return nullptr; }

private:
    std::vector<InputDevice> last_;
};

} // namespace qc
