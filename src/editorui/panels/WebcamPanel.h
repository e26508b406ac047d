#pragma once

#include "editor/model/EditorModel.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

// The webcam picture over the recording: shape, placement, look, the full-screen and split
// crops and the continuous voice through sped-up typing.
QWidget* makeWebcamPanel(std::shared_ptr<editor::EditorModel> editor, QWidget* parent);

} // namespace qc::editorui
