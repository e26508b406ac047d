/*
 * Works out where each kind stands by joining the backend's answer with two families of flags in
 * the settings store. The requested flag, written by request(), separates never asked from
 * refused; the shown flag, written by markShown(), keeps shouldAsk() from stopping take after take
 * for a missing microphone or camera. needed() turns a take's settings into the ordered list that
 * shouldAsk() walks.
 */
#include "permissions/RecordingPermission.h"

#include "permissions/PermissionBackend.h"
#include "platform/settings/SettingsStore.h"

#include <string>

namespace qc::permission {
namespace {

std::string flagKey(std::string_view family, RecordingPermission kind)
{
    // The key is the family plus the raw value, such as "permissionRequested.camera", so changing
    // either text loses touch with the flags already stored.
    return std::string(family) + std::string(rawValue(kind));
}

bool readFlag(std::string_view family, RecordingPermission kind)
{
    const std::string key = flagKey(family, kind);
    return SettingsStore::application().get(BoolSetting{key, false});
}

void setFlag(std::string_view family, RecordingPermission kind)
{
    const std::string key = flagKey(family, kind);
    SettingsStore::application().set(BoolSetting{key, false}, true);
}

constexpr std::string_view requestedFamily = "permissionRequested.";
constexpr std::string_view shownFamily = "permissionShown.";

} // namespace

std::string_view rawValue(RecordingPermission kind)
{
    switch (kind) {
    case RecordingPermission::screen: return "screen";
    case RecordingPermission::accessibility: return "accessibility";
    case RecordingPermission::microphone: return "microphone";
    case RecordingPermission::camera: return "camera";
    case RecordingPermission::speech: return "speech";
    case RecordingPermission::dictation: return "dictation";
    }
    return {};
}

std::optional<RecordingPermission> fromRawValue(std::string_view raw)
{
    // An empty or unknown text matches none of the raw values and gives nullopt.
    for (RecordingPermission kind : allCases)
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

std::string_view title(RecordingPermission kind)
{
    switch (kind) {
    case RecordingPermission::screen: return "Screen Recording";
    case RecordingPermission::accessibility: return "Accessibility";
    case RecordingPermission::microphone: return "Microphone";
    case RecordingPermission::camera: return "Camera";
    case RecordingPermission::speech: return "Speech Recognition";
    case RecordingPermission::dictation: return "Dictation";
    }
    return {};
}

PermissionStatus status(RecordingPermission kind, PermissionBackend& backend)
{
    // Speech is recognised on this computer and needs nothing from the desktop.
    if (kind == RecordingPermission::speech)
        return PermissionStatus::granted;
    // A fixed answer, so request() never prompts for dictation and goes to the settings instead.
    if (kind == RecordingPermission::dictation)
        return PermissionStatus::denied;
    if (backend.access(kind) == PermissionBackend::Access::allowed)
        return PermissionStatus::granted;
    // The desktop only says allowed or not; whether we asked before tells the other two apart.
    return wasRequested(kind) ? PermissionStatus::denied : PermissionStatus::notAsked;
}

std::optional<std::string> request(RecordingPermission kind, PermissionBackend& backend)
{
    if (status(kind, backend) != PermissionStatus::notAsked)
        return backend.openSettings(kind);
    // Marked first, so a status read while the prompt is open already gives denied unless access
    // is allowed, and a second request then opens the settings instead of prompting twice.
    markRequested(kind);
    backend.prompt(kind);
    return std::nullopt;
}

std::vector<RecordingPermission> needed(const TakeNeeds& take)
{
    std::vector<RecordingPermission> kinds{RecordingPermission::screen, RecordingPermission::accessibility};
    // One entry serves both uses. Following an English voice with neither microphone nor camera
    // recorded gives screen, accessibility, microphone, speech.
    if (take.recordMicrophone || take.followVoice)
        kinds.push_back(RecordingPermission::microphone);
    if (take.recordCamera)
        kinds.push_back(RecordingPermission::camera);
    if (take.followVoice && take.voiceIsEnglish)
        kinds.push_back(RecordingPermission::speech);
    return kinds;
}

bool shouldAsk(const TakeNeeds& take, PermissionBackend& backend)
{
    for (RecordingPermission kind : needed(take)) {
        const bool granted = status(kind, backend) == PermissionStatus::granted;
        switch (kind) {
        case RecordingPermission::screen:
        case RecordingPermission::accessibility:
            if (!granted)
                return true;
            break;
        case RecordingPermission::microphone:
        case RecordingPermission::camera:
        case RecordingPermission::speech:
            // A microphone that was refused but already listed lets the loop go on to the next
            // kind, so it does not hold up the take.
            if (!granted && !wasShown(kind))
                return true;
            break;
        // needed() never lists dictation; the case keeps the switch complete over the enum.
        case RecordingPermission::dictation:
            break;
        }
    }
    return false;
}

void markShown(const std::vector<RecordingPermission>& kinds)
{
    // setFlag() only ever writes true, so marking a kind again leaves the same flag.
    for (RecordingPermission kind : kinds)
        setFlag(shownFamily, kind);
}

bool wasShown(RecordingPermission kind) { return readFlag(shownFamily, kind); }
bool wasRequested(RecordingPermission kind) { return readFlag(requestedFamily, kind); }
void markRequested(RecordingPermission kind) { setFlag(requestedFamily, kind); }

} // namespace qc::permission
