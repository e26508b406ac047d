#pragma once

#include "editor/model/EditorModel.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

// The redrawn pointer: size, how it travels, clicks, appearance, and the way into editing its
// path by hand.
QWidget* makeCursorPanel(std::shared_ptr<editor::EditorModel> editor, QWidget* parent);

} // namespace qc::editorui
