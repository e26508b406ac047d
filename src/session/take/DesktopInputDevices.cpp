/*
 * Lists cameras and microphones as id and label pairs and makes the webcam recorder for a take.
 */
#include "session/take/DesktopInputDevices.h"

#include "session/take/CameraRecorderEngine.h"
#include "platform/audioinputs/AudioInputs.h"

namespace qc {

std::vector<InputDevice> DesktopInputDevices::cameras()
{
    std::vector<InputDevice> cameras;
    for (const auto& camera : CameraRecorder::availableDevices())
        cameras.push_back({camera.id, camera.name});
    return cameras;
}

std::unique_ptr<CameraEngine> DesktopInputDevices::makeCamera(const std::filesystem::path& output)
{
    return std::make_unique<CameraRecorderEngine>(output);
}

std::vector<InputDevice> DesktopInputDevices::microphones()
{
    const auto listed = audio::listAudioInputs();
    // An empty list counts as a failed listing only when no default name came with it; with one,
    // the empty list is believed and replaces `last_`.
    if (listed.inputs.empty() && !listed.defaultName)
        return last_;
    last_.clear();
    for (const auto& input : listed.inputs)
        last_.push_back({input.name, input.description});
    return last_;
}

std::optional<std::string> DesktopInputDevices::defaultMicrophoneName()
{
    const auto listed = audio::listAudioInputs();
    if (!listed.defaultName)
        return std::nullopt;
    // The default arrives as an internal name, so its description is looked up; an unlisted
    // default is shown by that name.
    for (const auto& input : listed.inputs)
        if (input.name == *listed.defaultName)
            return input.description;
    return listed.defaultName;
}

} // namespace qc
