#pragma once

#include "editor/model/EditorSelection.h"

#include <QColor>

#include <optional>

namespace qc::editorui {

// The drawer's accent by the lane of the selection: the zoom, typing, pointer-hide or webcam
// colour, and the clip colour for clips, removed parts and splits.
QColor drawerTint(const std::optional<editor::EditorSelection>& selection);

}  // namespace qc::editorui
