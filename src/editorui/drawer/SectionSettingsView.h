#pragma once

#include "base/Uuid.h"
#include "editor/model/EditorModel.h"
#include "editorui/drawer/DrawerKit.h"

#include <QColor>

#include <memory>

namespace qc::editorui {

using EditorPtr = std::shared_ptr<editor::EditorModel>;

// The pace and typo removal of a typing speed-up.
QWidget* makeTypingSettings(const EditorPtr& editor, const Uuid& section, QColor tint, DrawerRefresh& refresh);
// The layout of a webcam section and, after the first, how the change into it is shown.
QWidget* makeCameraSettings(const EditorPtr& editor, const Uuid& section, QColor tint, DrawerRefresh& refresh);
// Whether a clip holds its last frame, and for how long.
QWidget* makeClipSettings(const EditorPtr& editor, const editor::EditorModel::Segment& segment, DrawerRefresh& refresh);
// How the join over a removed part is shown.
QWidget* makeCutSettings(const EditorPtr& editor, const Uuid& cut, QColor tint, DrawerRefresh& refresh);
// The explanations shown for a pointer hide and for a clip split.
QWidget* makeExplanation(const QString& text);

// The light blue of the frame-hold controls.
QColor holdBlue();
// The name of the question asked before a long freeze is removed, so it can be found.
inline constexpr const char* kHoldRemovalAlert = "holdRemovalAlert";

}  // namespace qc::editorui
