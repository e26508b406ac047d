#include "editorui/panels/PathOverlay.h"

namespace qc::editorui {

PathOverlay::PathOverlay(std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

PathOverlay::~PathOverlay() = default;

} // namespace qc::editorui
