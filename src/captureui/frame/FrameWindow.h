#pragma once

#include "captureui/frame/FrameGeometry.h"
#include "captureui/overlay/OverlayWindow.h"

#include <QVariantAnimation>

#include <optional>

namespace qc {

// One screen's outline window of the recording frame. Clicks pass through all of it.
// Main thread only.
class FrameWindow : public overlay::OverlayWindow {
    Q_OBJECT
public:
    FrameWindow(const QRect& screen, frame::FrameStyle style, bool dim);

    // Redraws only when the rectangle (global) really changed.
    void setTarget(std::optional<QRectF> target);
    const std::optional<QRectF>& target() const { return target_; }
    // Fades the outline out over `seconds`; it stays invisible afterwards.
    void fadeOut(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    frame::FrameStyle style_;
    bool dim_;
    std::optional<QRectF> target_;
    double opacity_ = 1;
    QVariantAnimation fade_;
};

} // namespace qc
