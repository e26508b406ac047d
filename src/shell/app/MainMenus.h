#pragma once

#include <QMenuBar>

#include <functional>

namespace qc {
class AppModel;
}

namespace qc::editorui {
class EditorWindow;
}

namespace qc::shell {

class AppDelegate;

// The menus of a main window: File (Open…, Open Recent, New Recording, the export items), Edit
// (Undo, Redo, the clipboard items), the editor's Playback and Timeline menus, and Help
// (Keyboard Shortcuts and, in builds that check for updates, Check for Updates…). The items
// follow the phase, the recent list and the window's editor (`editor`, none while empty).
void addMainMenus(QMenuBar& bar, AppModel& model, AppDelegate& delegate,
                  std::function<editorui::EditorWindow*()> editor);

// Undo or redo as the user means it: typing in a focused text field is undone by the field;
// otherwise the window's editor undoes its last edit, and without one nothing happens. True
// when something took the request.
bool routeUndo(bool redo, editorui::EditorWindow* editor);

} // namespace qc::shell
