#include "editorui/timeline/EditorTimeline.h"

#include "editor/model/EditorModel.h"

namespace qc::editorui {

EditorTimeline::EditorTimeline(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)) {
    setAccessibleName(tr("Timeline"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(120);
}

EditorTimeline::~EditorTimeline() = default;

void EditorTimeline::setMaxLanesHeight(int height) {
    maxLanesHeight_ = height;
    updateGeometry();
}

} // namespace qc::editorui
