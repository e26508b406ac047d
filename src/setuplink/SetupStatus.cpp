/*
 * Builds the JSON answer to a status request from a SetupTarget, which it reads through const
 * getters. currentStatus fetches each device list once and uses it both for the names offered and
 * to turn the stored device id into a name. The table of listed permissions decides which kinds
 * the answer holds and the sentence that goes with each, so a kind missing from the table isn't
 * reported.
 */
#include "setuplink/SetupStatus.h"

#include <string_view>

namespace qc::setuplink {
namespace {

struct Listed {
    RecordingPermission kind;
    std::string_view purpose;
};

// The kinds listed, in order, with the sentences the permissions window shows. Speech is
// recognised on this computer, without the desktop's dictation, so dictation is never listed.
constexpr Listed listed[] = {
    {RecordingPermission::screen,
     "To record what's on your screen. Your real pointer is left out and redrawn smoothly in the edit."},
    {RecordingPermission::accessibility,
     "To notice when you type and what you click in other apps (never which keys), and where the text caret "
     "is, so typing can be sped up and zooms follow it. Without it, typing isn't detected."},
    {RecordingPermission::microphone,
     "To record your voice when the microphone is on, and for the teleprompter to follow your voice."},
    {RecordingPermission::camera, "To record your webcam when the camera is on."},
    {RecordingPermission::speech,
     "So the teleprompter can scroll as you read your script aloud. Speech is recognized on this computer, "
     "never sent anywhere."},
};

// No default case, so that the compiler can warn when PermissionStatus gains a value. A value
// outside the three falls through to "not_asked".
std::string_view statusWord(PermissionStatus status)
{
    switch (status) {
    case PermissionStatus::granted: return "allowed";
    case PermissionStatus::notAsked: return "not_asked";
    case PermissionStatus::denied: return "refused";
    }
    return "not_asked";
}

nlohmann::json names(const std::vector<InputDevice>& devices)
{
    // Made an array explicitly: a default-constructed json is null, and no devices would then be
    // answered as null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const auto& device : devices)
        list.push_back(device.name);
    return list;
}

// The name of the device with this id, or none both when nothing is chosen and when the chosen
// device isn't in the list, such as one that was unplugged.
std::optional<std::string> nameOf(const std::optional<std::string>& id, const std::vector<InputDevice>& devices)
{
    if (!id)
        return std::nullopt;
    for (const auto& device : devices)
        if (device.id == *id)
            return device.name;
    return std::nullopt;
}

} // namespace

nlohmann::json currentStatus(const SetupTarget& target)
{
    const auto cameras = target.cameras();
    const auto microphones = target.microphones();

    // The chosen microphone wins if it is present, then the system default, marked as such, then
    // "none". With a chosen id that is no longer listed and a default named "Built-in", the answer
    // is "Built-in (system default)". The camera has no such fallback below.
    std::string microphone = "none";
    if (auto chosen = nameOf(target.microphoneDeviceID(), microphones))
        microphone = *chosen;
    else if (auto fallback = target.defaultMicrophoneName())
        microphone = *fallback + " (system default)";

    // A json object keeps its keys sorted, so the table's order doesn't carry over to the answer.
    // Only the screen permission is marked required.
    nlohmann::json permissions = nlohmann::json::object();
    for (const auto& [kind, purpose] : listed)
        permissions[std::string(permission::title(kind))] = {
            {"status", statusWord(target.permissionStatus(kind))},
            {"required", kind == RecordingPermission::screen},
            {"for", purpose},
        };

    const bool french = target.teleprompterFrench();
    // The braces make this an array of one string, which push_back can then extend. French needs
    // the microphone alone; otherwise the speech permission is added.
    nlohmann::json voiceNeeds = {std::string(permission::title(RecordingPermission::microphone))};
    if (!french)
        voiceNeeds.push_back(std::string(permission::title(RecordingPermission::speech)));

    return {
        {"app", target.appName()},
        {"camera",
         {{"available", names(cameras)},
          {"on", target.recordCamera()},
          {"selected", nameOf(target.cameraDeviceID(), cameras).value_or("none")}}},
        {"capture", std::string(rawValue(target.captureMode()))},
        {"microphone", {{"available", names(microphones)}, {"on", target.recordMicrophone()}, {"selected", microphone}}},
        {"permissions", permissions},
        {"recording", !target.idle()},
        {"system_audio", target.recordSystemAudio()},
        {"teleprompter",
         {{"follow_voice", target.followVoice()},
          {"follow_voice_needs", voiceNeeds},
          {"language", french ? "fr" : "en"},
          {"on", target.teleprompterOn()}}},
    };
}

} // namespace qc::setuplink
