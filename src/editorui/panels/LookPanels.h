#pragma once

#include "editor/model/EditorModel.h"
#include "editorui/model/LookPanel.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

// The body of one inspector panel of the look column, bound to the model: each control
// changes the edit document through the model's setters.
QWidget* makeLookPanel(LookPanel panel, std::shared_ptr<editor::EditorModel> editor, QWidget* parent);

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

// The still of a zoom block at its fully zoomed time with the focus rectangle and its handle;
// dragging the rectangle moves the block's focus.
class ZoomFocusPicker : public QWidget {
    Q_OBJECT
public:
    ZoomFocusPicker(std::shared_ptr<editor::EditorModel> editor, Uuid zoom, QWidget* parent = nullptr);
    ~ZoomFocusPicker() override;

private:
    std::shared_ptr<editor::EditorModel> editor_;
    Uuid zoom_;
};

} // namespace qc::editorui
