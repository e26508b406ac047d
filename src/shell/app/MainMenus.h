#pragma once

#include <QMenuBar>

namespace qc {
class AppModel;
}

namespace qc::shell {

class AppDelegate;

// The menus of a main window: File (Open…, Open Recent, New Recording), Edit (Undo, Redo) and,
// in builds that check for updates, Help (Check for Updates…).
// Their items follow the phase and the recent list each time a menu opens.
void addMainMenus(QMenuBar& bar, AppModel& model, AppDelegate& delegate);

// Undo or redo as the user means it: typing in a focused text field is undone by the field;
// otherwise the open recording's editor would undo its last edit, and without one nothing
// happens. True when something took the request.
bool routeUndo(bool redo);

} // namespace qc::shell
