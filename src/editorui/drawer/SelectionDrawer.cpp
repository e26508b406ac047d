#include "editorui/drawer/SelectionDrawer.h"

#include "editor/model/EditorModel.h"

namespace qc::editorui {

SelectionDrawer::SelectionDrawer(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)) {
    setAccessibleName(tr("Selection"));
}

SelectionDrawer::~SelectionDrawer() = default;

} // namespace qc::editorui
