#pragma once

#include "editorui/panels/PanelLinks.h"

#include <optional>
#include <string>

namespace qc::editorui {

// What the editor window asks of the application around it. The shell's main window implements
// it for the recording it shows; the look panels' links (the settings window) are part of it.
// Main thread.
class EditorWindowHost : public PanelLinks {
public:
    virtual ~EditorWindowHost() = default;
    // Pauses the preview, closes this window and brings the capture bar forward.
    virtual void newRecording() = 0;
    // Renames the recording's folder and reopens it; the sentence that says what went wrong,
    // or none.
    virtual std::optional<std::string> rename(const std::string& name) = 0;
    // Opens (or brings forward) the keyboard shortcuts window.
    virtual void showShortcuts() = 0;
};

} // namespace qc::editorui
