/*
 * Translates the sound server's listing, fetched anew at each call, into the devices offered to
 * the user.
 */
#include "app/take/DesktopInputDevices.h"

#include "platform/audioinputs/AudioInputs.h"

namespace qc {

std::vector<InputDevice> DesktopInputDevices::microphones()
{
    const auto listed = audio::listAudioInputs();
    // No inputs and no default together count as a failed listing; an empty list with a default
    // name does clear last_.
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
    for (const auto& input : listed.inputs)
        if (input.name == *listed.defaultName)
            return input.description;
    // A default that is not among the inputs is returned by its raw name.
    return listed.defaultName;
}

} // namespace qc
