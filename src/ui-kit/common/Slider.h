#pragma once

#include "ui-kit/common/ControlSize.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace qc {

// A continuous horizontal slider over [lower, upper]. It shows what `value` returns and hands
// every position the user drags to to `onDrag`, which decides what is stored.
class Slider : public QWidget {
public:
    Slider(double lower, double upper, ControlSize size, QColor tint, std::function<double()> value,
           std::function<void(double)> onDrag, QWidget* parent = nullptr);

    // The value under horizontal position `x`, clamped to the range.
    double valueAt(double x) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double knobDiameter() const;
    double trackHeight() const;
    void dragTo(double x);

    double lower_, upper_;
    ControlSize size_;
    QColor tint_;
    std::function<double()> value_;
    std::function<void(double)> onDrag_;
};

}  // namespace qc
