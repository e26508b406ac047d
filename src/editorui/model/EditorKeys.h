#pragma once

#include <QString>
#include <Qt>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// One key press as the editor's key routing sees it.
struct EditorKeyPress {
    int key = 0;                         // Qt::Key
    Qt::KeyboardModifiers modifiers;     // as the event gives them
    QString text;                        // the characters typed
};

// Plays the editor like a video editor: Space, the arrows (Shift: 10 frames), Home, End, Up
// and Down (edit points), Delete, Esc, and by character W, K, J, L and, in path editing, I and
// O. Keys with Ctrl, Alt or Super held pass (Shift only with Left and Right), so every menu
// shortcut reaches its menu. True when the key was used.
bool routeEditorKey(const EditorKeyPress& press, editor::EditorModel& editor);

} // namespace qc::editorui
