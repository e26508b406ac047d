#pragma once

#include "editor/model/EditorModel.h"

#include <QAbstractButton>

#include <memory>

namespace qc::editorui {

// The output frame: size and rate, motion blur, where the recording sits and what fills the
// frame around it.
QWidget* makeCanvasPanel(std::shared_ptr<editor::EditorModel> editor, QWidget* parent);

// One gradient of the background grid: its two colours corner to corner, a white ring when
// it is the chosen one.
class GradientSwatch : public QAbstractButton {
    Q_OBJECT
public:
    GradientSwatch(int index, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {56, 40}; }
    QSize minimumSizeHint() const override { return {14, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
};

} // namespace qc::editorui
