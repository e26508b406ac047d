#pragma once

#include "editorui/model/TextPick.h"

#include <QWidget>

#include <memory>

namespace qc::editorui {

// Lies over the preview picture while words are picked for highlights: every word outlined,
// the word under the pointer brighter, the highlights tinted with their numbers, and the range
// of a drag in progress. Dragging across words (or clicking one) adds a highlight; Esc during
// the drag cancels it. From the keyboard, the arrow keys move over the words, with Shift they
// stretch a range, and Return or Space adds it. Shows nothing and lets every input through
// when the recording has no screen text. The window keeps it over the picture.
class TextPickOverlay : public QWidget {
    Q_OBJECT
public:
    TextPickOverlay(std::shared_ptr<editor::EditorModel> editor, QWidget* parent = nullptr);
    ~TextPickOverlay() override;

    const TextPick& pick() const { return pick_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    std::shared_ptr<editor::EditorModel> editor_;
    TextPick pick_;
    std::optional<QPointF> pressedAt_;
    // The keyboard's word and the start of the range it stretches.
    std::optional<int> keyWord_;
    std::optional<int> keyAnchor_;
};

} // namespace qc::editorui
