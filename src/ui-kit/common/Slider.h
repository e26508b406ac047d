#pragma once

#include "ui-kit/common/ControlSize.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace qc {

// A continuous horizontal slider over [lower, upper]. It shows what `value` returns and hands
// every position the user drags to to `onDrag`, which decides what is stored.
class Slider : public QWidget {
    Q_OBJECT
public:
    Slider(double lower, double upper, ControlSize size, QColor tint, std::function<double()> value,
           std::function<void(double)> onDrag, QWidget* parent = nullptr);

    // The value under horizontal position `x`, clamped to the range.
    double valueAt(double x) const;
    double lower() const { return lower_; }
    double upper() const { return upper_; }
    double value() const { return value_(); }

    // Arrow keys move the value by `step`, Page keys by ten steps, Home and End to the ends;
    // what is stored is decided by the same function as a drag.
    void setKeyStep(double step) { keyStep_ = step; }
    double keyStep() const { return keyStep_; }
    // A value set from outside the pointer (keys, assistive technology), clamped to the range.
    void moveTo(double value);
    // Shows the bound value again.
    void refresh();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double knobDiameter() const;
    double trackHeight() const;
    void dragTo(double x);
    double knobCentre() const;

    double lower_, upper_;
    ControlSize size_;
    QColor tint_;
    std::function<double()> value_;
    std::function<void(double)> onDrag_;
    double keyStep_ = 0;
    double shown_ = 0;
    // Where on the knob the pointer took hold of it, so a press on the knob does not move it.
    double grip_ = 0;
};

}  // namespace qc
