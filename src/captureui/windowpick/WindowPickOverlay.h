#pragma once

#include "captureui/overlay/OverlayWindow.h"

namespace qc {

class WindowPicker;

// The window picker's overlay on one screen: outlines the hovered window where it lies on this
// screen, with its label, or shows the hint while the pointer is here and nothing is hovered.
// Main thread only.
class WindowPickOverlay : public overlay::OverlayWindow {
    Q_OBJECT
public:
    WindowPickOverlay(WindowPicker& picker, const QRect& screen);

    void detach() { picker_ = nullptr; }

    static QString hint() { return QStringLiteral("Click a window to record \u00b7 Esc to cancel"); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void paintLabel(QPainter& painter, const QRectF& rect);

    WindowPicker* picker_;
};

} // namespace qc
