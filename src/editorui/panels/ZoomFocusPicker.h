#pragma once

#include "editor/model/EditorModel.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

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
