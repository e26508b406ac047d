#pragma once

#include "base/Uuid.h"

#include <QString>

#include <vector>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// One button under the drawer's title: what it says and shows, whether it is drawn as
// destructive, its tooltip (empty: none), whether it can be pressed, and what it runs.
struct DrawerAction {
    enum class Run { splitZoom, mergeWithNext, deleteSelection };

    QString title;
    QString icon;
    bool destructive = false;
    QString help;
    bool enabled = true;
    Run run = Run::deleteSelection;
    // The typing section a merge acts on, as it was when the buttons were made.
    Uuid target;

    bool operator==(const DrawerAction&) const = default;
};

// The buttons for the model's selection, top to bottom; none for a path point or no selection.
std::vector<DrawerAction> drawerActions(const editor::EditorModel& editor);

// Runs one button's operation on the model.
void runDrawerAction(editor::EditorModel& editor, const DrawerAction& action);

}  // namespace qc::editorui
