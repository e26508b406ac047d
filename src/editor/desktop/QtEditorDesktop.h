#pragma once

#include "editor/model/EditorDesktop.h"

#include <memory>

namespace qc::editor {

// The desktop's clipboard, modifier keys and an application-wide Escape filter. A zoom block
// goes onto the clipboard under Quellcast's own type, with the same JSON as plain text for
// other programs; pasting reads only Quellcast's own type. Main thread.
class QtEditorDesktop final : public EditorDesktop {
public:
    // The clipboard type of a copied zoom block.
    static constexpr const char* zoomMimeType = "application/x-quellcast-zoom";

    // The desktop of the running GUI application; none when the program has no
    // QGuiApplication (the agent server, tests without one).
    static std::shared_ptr<EditorDesktop> forApplication();

    std::optional<std::string> zoomJson() const override;
    void setZoomJson(const std::string& json) override;
    bool controlHeld() const override;
    std::unique_ptr<EscapeWatch> watchEscape(std::function<void()> onEscape) override;
};

} // namespace qc::editor
