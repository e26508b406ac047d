#pragma once

#include "base/Uuid.h"
#include "editorui/drawer/DrawerKit.h"

#include <QColor>

#include <memory>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The settings of the selected zoom block: how the camera follows, how far and how softly it
// zooms, what shows past the recording's edge and, for a block that follows typing, where the
// text sits and where the pointer goes. Every control writes through the model's zoom update.
QWidget* makeZoomSettings(const std::shared_ptr<editor::EditorModel>& editor, const Uuid& zoom, QColor tint,
                          DrawerRefresh& refresh);

}  // namespace qc::editorui
