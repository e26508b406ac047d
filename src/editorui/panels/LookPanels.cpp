#include "editorui/panels/LookPanels.h"

#include "editor/model/EditorModel.h"

#include <QLabel>

namespace qc::editorui {

QWidget* makeLookPanel(LookPanel, std::shared_ptr<editor::EditorModel>, QWidget* parent) {
    return new QWidget(parent);
}

PathOverlay::PathOverlay(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

PathOverlay::~PathOverlay() = default;

ZoomFocusPicker::ZoomFocusPicker(std::shared_ptr<editor::EditorModel> editor, Uuid zoom, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), zoom_(zoom) {
    setAccessibleName(tr("Zoom focus"));
}

ZoomFocusPicker::~ZoomFocusPicker() = default;

} // namespace qc::editorui
