#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc {

class PermissionBackend;

// The access rights a take or a feature may need. Declared in the order every list of them
// is built in.
enum class RecordingPermission { screen, accessibility, microphone, camera, speech, dictation };

enum class PermissionStatus {
    granted,
    notAsked, // never asked for: a request may still turn it on here
    denied,   // asked for before and still missing: only the desktop's settings can change it
};

namespace permission {

inline constexpr std::array<RecordingPermission, 6> allCases{RecordingPermission::screen,
    RecordingPermission::accessibility, RecordingPermission::microphone, RecordingPermission::camera,
    RecordingPermission::speech, RecordingPermission::dictation};

std::string_view rawValue(RecordingPermission kind);
// Exactly the six raw values, case-sensitive.
std::optional<RecordingPermission> fromRawValue(std::string_view raw);
// The name shown to the user.
std::string_view title(RecordingPermission kind);

// Read afresh from the system at every call, never cached. Main thread.
PermissionStatus status(RecordingPermission kind, PermissionBackend& backend);

// Asks once, else opens the desktop's settings for the kind. Callers read `status` again
// afterwards. Where no settings program could be opened, answers what the user can do instead,
// so that the press is never without effect. Main thread.
std::optional<std::string> request(RecordingPermission kind, PermissionBackend& backend);

// What the next take needs to know about its inputs.
struct TakeNeeds {
    bool recordMicrophone = false;
    bool recordCamera = false;
    bool followVoice = false;     // the teleprompter is on and follows the voice
    bool voiceIsEnglish = true;   // the teleprompter's language
};

// The kinds the next take needs, in order: screen and accessibility always, then the
// microphone, the camera and speech as the settings ask. Dictation never: speech is
// recognised on this computer, without the desktop's dictation.
std::vector<RecordingPermission> needed(const TakeNeeds& take);

// Whether the permissions window must come up before the take: a missing screen or
// accessibility right always asks; a missing microphone, camera or speech right asks only
// until a permissions window has listed it once.
bool shouldAsk(const TakeNeeds& take, PermissionBackend& backend);

// Remembers that a permissions window listed these kinds.
void markShown(const std::vector<RecordingPermission>& kinds);
bool wasShown(RecordingPermission kind);
bool wasRequested(RecordingPermission kind);
void markRequested(RecordingPermission kind);

} // namespace permission
} // namespace qc
