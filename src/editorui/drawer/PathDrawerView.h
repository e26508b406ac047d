#pragma once

#include "editorui/drawer/DrawerKit.h"

#include <memory>

namespace qc::editor {
class EditorModel;
}

namespace qc::editorui {

// The drawer of path-editing mode: the number of rest points and "Done", adding a point at
// the playhead, cleaning up moves, the style of the moves, resetting the path, and the
// selected point's times, click, deletion and pin.
QWidget* makePathDrawer(const std::shared_ptr<editor::EditorModel>& editor, DrawerRefresh& refresh);

}  // namespace qc::editorui
