/*
 * Maps the kind of the selected item to the drawer's buttons, and a pressed button to a call on
 * the model. A button is plain data that names its operation, so building and comparing lists
 * changes nothing; the model is changed only in runDrawerAction.
 */
#include "editorui/model/DrawerActions.h"

#include "editor/model/EditorModel.h"

#include <algorithm>

namespace qc::editorui {

namespace {

using Kind = editor::EditorSelection::Kind;
using Run = DrawerAction::Run;

// Buttons made here differ in words and look only: each is enabled and runs deleteSelection, which
// acts on the model's own selection. The values are positional and must follow the order of
// DrawerAction's fields.
DrawerAction remove(QString title, QString icon, bool destructive, QString help)
{
    return {std::move(title), std::move(icon), destructive, std::move(help), true, Run::deleteSelection, {}};
}

}  // namespace

std::vector<DrawerAction> drawerActions(const editor::EditorModel& editor)
{
    const auto& selection = editor.selection();
    if (!selection) return {};
    std::vector<DrawerAction> actions;
    switch (selection->kind) {
    case Kind::zoom:
        actions.push_back({QStringLiteral("Split"), QStringLiteral("scissors"), false,
                           QStringLiteral("Split at the playhead to change the framing partway through (K, or "
                                          "double-click the block)."),
                           true, Run::splitZoom, {}});
        actions.push_back(remove(QStringLiteral("Delete"), QStringLiteral("trash"), true, {}));
        break;
    case Kind::typing: {
        const auto& edits = editor.typingEdits();
        auto it = std::find_if(edits.begin(), edits.end(), [&](const TypingEdit& e) { return e.id == selection->id; });
        if (it != edits.end()) {
            // Disabled when nothing follows, so a click always does something.
            actions.push_back({QStringLiteral("Merge next"), QStringLiteral("arrow.right.to.line"), false,
                               QStringLiteral("Join with the next typing section, cutting the pause between them"),
                               editor.nextTypingEnd(*it).has_value(), Run::mergeWithNext, it->id});
        }
        // Pushed outside the lookup above, so it is offered even when no edit has the selected id;
        // only the merge needs the edit itself.
        actions.push_back(remove(QStringLiteral("Remove"), QStringLiteral("trash"), true,
                                 QStringLiteral("Back to the real typing speed")));
        break;
    }
    case Kind::cameraSection:
        // A lone section has nothing to join with and gets an empty list.
        if (editor.cameraSections().size() >= 2)
            actions.push_back(remove(QStringLiteral("Join previous"), QStringLiteral("arrow.left.to.line"), false,
                                     QStringLiteral("Join this section with the one before it (Delete)")));
        break;
    case Kind::segment:
        // With a single segment the list stays empty, so the whole video cannot be cut out from
        // here.
        if (editor.segments().size() >= 2)
            actions.push_back(remove(QStringLiteral("Cut out"), QStringLiteral("scissors"), true,
                                     QStringLiteral("Remove this part of the video (Delete)")));
        break;
    case Kind::cut:
        actions.push_back(remove(QStringLiteral("Restore"), QStringLiteral("arrow.uturn.backward"), false,
                                 QStringLiteral("Put the removed part back (Delete)")));
        break;
    case Kind::split:
        actions.push_back(remove(QStringLiteral("Remove split"), QStringLiteral("arrow.left.and.right"), false, {}));
        break;
    case Kind::cursorHide:
        actions.push_back(remove(QStringLiteral("Show cursor"), QStringLiteral("cursorarrow"), false,
                                 QStringLiteral("Remove this block (Delete)")));
        break;
    case Kind::keyframe:
        break;
    }
    return actions;
}

void runDrawerAction(editor::EditorModel& editor, const DrawerAction& action)
{
    switch (action.run) {
    case Run::splitZoom:
        // The playhead is read at the press, not when the buttons were built, so the split uses
        // its position now.
        editor.splitZoom(editor.currentTime());
        break;
    case Run::mergeWithNext:
        // Uses the id stored in the button, while deleteSelection below acts on whatever is
        // selected at the press.
        editor.mergeWithNext(action.target);
        break;
    case Run::deleteSelection:
        editor.deleteSelection();
        break;
    }
}

}  // namespace qc::editorui
