#pragma once

#include "ui-kit/common/Binding.h"

#include <QColor>
#include <QWidget>

namespace qc {

// A small pad on which the user drags a caret marker to a relative position; x and y stay
// between 0.1 and 0.9, and a double click centres the marker.
class AnchorPad : public QWidget {
    Q_OBJECT
public:
    AnchorPad(Binding<double> x, Binding<double> y, QColor tint, QWidget* parent = nullptr);

    // The position stored for a press at `point` on a pad of `size`.
    static QPointF positionFor(const QPointF& point, const QSizeF& size);
    // Shows the bound position again.
    void refresh() { update(); }
    QPointF position() const { return {x_.get(), y_.get()}; }
    // Moves the marker from outside the pointer (keys, assistive technology), kept within
    // 0.1 to 0.9 like a drag.
    void setPosition(QPointF position);
    static constexpr double kKeyStep = 0.05;

    QSize sizeHint() const override { return {100, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveTo(const QPointF& point);

    Binding<double> x_;
    Binding<double> y_;
    QColor tint_;
    bool centredThisPress_ = false;
};

}  // namespace qc
