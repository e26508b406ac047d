#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qc::editor {

// A running watch for the Escape key; destroying it ends the watch.
class EscapeWatch {
public:
    virtual ~EscapeWatch() = default;
};

// What the editor model needs of the desktop besides the player: the clipboard for zoom
// blocks, the modifier keys held at the moment, and a watch that catches Escape anywhere in the
// application while a timeline drag runs. The desktop one is QtEditorDesktop; tests use a
// fake. Main thread.
class EditorDesktop {
public:
    virtual ~EditorDesktop() = default;

    // The zoom block on the clipboard as the JSON text of one element of "zooms"; none when
    // the clipboard holds no zoom block.
    virtual std::optional<std::string> zoomJson() const = 0;
    // Replaces the clipboard's contents by one zoom block.
    virtual void setZoomJson(const std::string& json) = 0;

    // Whether Ctrl is held right now (the click modifier that only moves the playhead).
    virtual bool controlHeld() const = 0;

    // Until the returned watch is destroyed, every Escape key press goes to `onEscape` and
    // nowhere else; other keys pass.
    virtual std::unique_ptr<EscapeWatch> watchEscape(std::function<void()> onEscape) = 0;
};

} // namespace qc::editor
