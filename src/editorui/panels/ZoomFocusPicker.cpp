#include "editorui/panels/ZoomFocusPicker.h"

namespace qc::editorui {

ZoomFocusPicker::ZoomFocusPicker(std::shared_ptr<editor::EditorModel> editor, Uuid zoom, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), zoom_(zoom)
{
    setAccessibleName(tr("Zoom focus"));
}

ZoomFocusPicker::~ZoomFocusPicker() = default;

} // namespace qc::editorui
