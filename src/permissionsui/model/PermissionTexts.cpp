/*
 * Supplies the words, symbols and list of kinds for the permission screens from fixed switches
 * over the enum, with no state. The explanations depend on the kind and, for microphone, camera
 * and speech, on whether a take is about to start. Names come from permission::title(), so screens
 * and alerts use the same ones.
 */
#include "permissionsui/model/PermissionTexts.h"

namespace qc::permissionsui {

QString purpose(RecordingPermission kind, Screen screen)
{
    // Setup and settings share one wording. Before a take, the microphone and camera texts say the
    // device is on, where the others say "when" it is on.
    const bool beforeTake = screen == Screen::beforeTake;
    switch (kind) {
    case RecordingPermission::screen:
        return "To record what's on your screen. Your real pointer is left out and redrawn smoothly in the edit.";
    case RecordingPermission::accessibility:
        return "To notice when you type and what you click in other apps (never which keys), and where the text "
               "caret is, so typing can be sped up and zooms follow it. Without it, typing isn't detected.";
    case RecordingPermission::microphone:
        return beforeTake ? "To record your voice, since the microphone is on (and for the teleprompter to follow "
                            "your voice)."
                          : "To record your voice when the microphone is on, and for the teleprompter to follow "
                            "your voice.";
    case RecordingPermission::camera:
        return beforeTake ? "To record your webcam, since the camera is on."
                          : "To record your webcam when the camera is on.";
    case RecordingPermission::speech:
        return beforeTake ? "So the teleprompter can follow along as you read. Speech is recognized on this "
                            "computer, never sent anywhere."
                          : "So the teleprompter can scroll as you read your script aloud. Speech is recognized on "
                            "this computer, never sent anywhere.";
    case RecordingPermission::dictation:
        return "Quellcast doesn't use the desktop's dictation: speech is recognized on this computer.";
    }
    // Every kind returns above, so this serves only a value outside the enum.
    return {};
}

QString symbol(RecordingPermission kind)
{
    switch (kind) {
    case RecordingPermission::screen: return "rectangle.dashed.badge.record";
    case RecordingPermission::accessibility: return "accessibility";
    case RecordingPermission::microphone: return "mic.fill";
    case RecordingPermission::camera: return "video.fill";
    case RecordingPermission::speech: return "waveform";
    case RecordingPermission::dictation: return "mic.badge.plus";
    }
    return {};
}

QString title(RecordingPermission kind)
{
    const auto text = permission::title(kind);
    // A string view need not end in a zero, so its length is handed over with the pointer.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::vector<RecordingPermission> everyKind()
{
    std::vector<RecordingPermission> kinds;
    // Taking the order from allCases gives screen, accessibility, microphone, camera, speech; a
    // kind added there shows up here by itself.
    for (auto kind : permission::allCases)
        if (kind != RecordingPermission::dictation)
            kinds.push_back(kind);
    return kinds;
}

} // namespace qc::permissionsui
