#pragma once

namespace qc::editorui {

// What the look panels open outside the editor window; the program's window side implements it
// (the settings window belongs to the shell, which the editor window may not include).
class PanelLinks {
public:
    virtual ~PanelLinks() = default;
    // Shows the settings window on the page it showed last.
    virtual void openSettings() = 0;
};

} // namespace qc::editorui
