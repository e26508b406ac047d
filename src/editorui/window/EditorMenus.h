#pragma once

#include <functional>

class QMenu;
class QMenuBar;

namespace qc::editorui {

class EditorWindow;

// The editor's menu items in a main window's menu bar: the Playback and Timeline menus, Export…
// and Export Again in File, Cut, Copy, Paste and Select All in Edit (a selected zoom block is
// copied and pasted as a block), and Keyboard Shortcuts in Help. Every action works on the
// editor `current` gives at that moment; without one it does nothing, and the Timeline menu
// shows one disabled item. The keys named in the Playback titles are hints: the editor's key
// routing handles them.
void addEditorMenus(QMenuBar& bar, QMenu& file, QMenu& edit, QMenu& help, std::function<EditorWindow*()> current,
                    std::function<void()> showShortcuts);

} // namespace qc::editorui
