#include "editorui/panels/LookPanels.h"

#include "editorui/panels/CanvasPanel.h"
#include "editorui/panels/CursorPanel.h"

namespace qc::editorui {

QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, QWidget* parent)
{
    switch (panel) {
    case LookPanel::canvas: return makeCanvasPanel(std::move(editor), parent);
    case LookPanel::cursor: return makeCursorPanel(std::move(editor), parent);
    default: break;
    }
    return new QWidget(parent);
}

} // namespace qc::editorui
