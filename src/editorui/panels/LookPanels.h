#pragma once

#include "editor/model/EditorModel.h"
#include "editorui/model/LookPanel.h"
#include "editorui/panels/PanelLinks.h"
#include "editorui/panels/PathOverlay.h"
#include "editorui/panels/ZoomFocusPicker.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

// The body of one inspector panel of the look column, bound to the model: each control
// changes the edit document through the model's setters.
QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, QWidget* parent);
// The same with the links out of the editor window (the audio panel's custom sounds link
// shows only with them).
QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, PanelLinks* links, QWidget* parent);

} // namespace qc::editorui
