#pragma once

#include "captureui/overlay/OverlayWindow.h"
#include "captureui/region/RegionGesture.h"

#include <QTimer>

#include <optional>

namespace qc {

class RegionPicker;

// The region picker's overlay on one screen: draws the area, its size label, move handle and
// the hint, and turns mouse and key events into gesture steps for the picker.
// Main thread only.
class RegionOverlay : public overlay::OverlayWindow {
    Q_OBJECT
public:
    RegionOverlay(RegionPicker& picker, const QRect& screen);

    // The picker is closing this overlay: it no longer reaches the picker.
    void detach() { picker_ = nullptr; }
    // Lays the label out again for the picker's current area and ratio, then redraws and
    // reshapes the overlay.
    void refresh();
    region::RegionGesture::View view() const;
    QRectF screen() const { return screen_; }
    // The size label's box, local, when one is shown.
    const std::optional<QRectF>& labelBox() const { return labelBox_; }
    // Where this overlay takes the mouse, widget coordinates.
    QRegion takeRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void apply(const region::RegionGesture::Outcome& outcome);
    void updateCursor(QPointF widgetPoint);
    QString labelText() const;
    // Tells a screen reader the area once it has settled: after the mouse lets go of it, or a
    // moment after the last key that moved it, never on every pixel of a drag.
    void describeWhenSettled(const QString& description);

    RegionPicker* picker_;
    QRectF screen_;
    region::RegionGesture gesture_;
    std::optional<QRectF> labelBox_;
    QTimer settle_;
    QString settledDescription_;
};

} // namespace qc
