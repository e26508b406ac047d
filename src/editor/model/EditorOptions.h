#pragma once

#include "editor/clock/EditorClock.h"
#include "editor/model/EditorDesktop.h"
#include "editor/model/FaceFinding.h"
#include "editor/model/PreviewBuilding.h"
#include "editor/model/PreviewPlayer.h"
#include "model/look/CaptionSettings.h"

#include <memory>
#include <optional>

namespace qc::speech {
class SpeechModels;
}

namespace qc::editor {

// How an editor model is made. The defaults are those of the editor window; the agent server
// makes its headless editors with `savesEdits` false.
struct EditorOptions {
    // When false the model never writes "edits.cast" (its history still works).
    bool savesEdits = true;
    // Follow changes that other processes make in the recording folder.
    bool watchFolder = true;
    // Every delay of the model; the running program's clock when none.
    std::shared_ptr<EditorClock> clock;
    // The preview build; none builds nothing (the agent server builds on request).
    std::shared_ptr<PreviewBuilding> preview;
    // Where the webcam's face is; none leaves the position unknown.
    std::shared_ptr<FaceFinding> faces;
    // The user's choice of mirroring the webcam, for a first open; none reads the setting.
    std::optional<bool> mirrorCamera;
    // The subtitle look a first open starts from; none reads the saved style.
    std::optional<CaptionSettings> captionStyle;
    // The player that shows and sounds the preview; none for a model without a window (the
    // transport then only moves the playhead fields).
    std::shared_ptr<PreviewPlayer> player;
    // The clipboard, modifier keys and Escape watch; none takes the desktop's own when the
    // program runs a GUI application, else the model works without them.
    std::shared_ptr<EditorDesktop> desktop;
    // The speech-model store transcriptions fetch missing models from, and whose installs
    // transcribe the recording again; none is the application's shared store. It outlives the
    // model and any transcription the model started.
    speech::SpeechModels* speechModels = nullptr;
};

} // namespace qc::editor
