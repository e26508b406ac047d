#pragma once

#include "editor/model/EditorModel.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

// Drawn over the preview picture while the pointer path is edited: the path, its clicks and
// its points, which the mouse adds, selects and drags. The window keeps it over the picture.
class PathOverlay : public QWidget {
    Q_OBJECT
public:
    PathOverlay(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~PathOverlay() override;

private:
    std::shared_ptr<editor::EditorModel> editor_;
};

} // namespace qc::editorui
