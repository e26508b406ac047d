#pragma once

#include "ui-kit/common/Binding.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace qc {

class Slider;
class Switch;

// A titled slider with a numeric readout; values snap to `step` and a click on the readout
// restores the default.
class DrawerSlider : public QWidget {
public:
    DrawerSlider(const QString& title, Binding<double> value, double lower, double upper, double step, QColor tint,
                 std::function<QString(double)> format, std::optional<double> defaultValue, QWidget* parent = nullptr);

    void refresh();
    // What a drag to slider position `x` stores.
    void dragTo(double x);
    QAbstractButton* readout() const { return readout_; }
    Slider* slider() const { return slider_; }

private:
    Binding<double> value_;
    double step_;
    std::function<QString(double)> format_;
    std::optional<double> default_;
    QAbstractButton* readout_;
    Slider* slider_;
};

// A titled switch that takes the full width, its title wrapping on the left.
class DrawerToggle : public QWidget {
public:
    DrawerToggle(const QString& title, Binding<bool> isOn, const QString& help, QColor tint, QWidget* parent = nullptr);

    void refresh();
    Switch* toggle() const { return switch_; }

private:
    Switch* switch_;
};

// A small pad on which the user drags a caret marker to a relative position; x and y stay
// between 0.1 and 0.9, and a double click centres the marker.
class AnchorPad : public QWidget {
public:
    AnchorPad(Binding<double> x, Binding<double> y, QColor tint, QWidget* parent = nullptr);

    // The position stored for a press at `point` on a pad of `size`.
    static QPointF positionFor(const QPointF& point, const QSizeF& size);
    // Shows the bound position again.
    void refresh() { update(); }

    QSize sizeHint() const override { return {100, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void moveTo(const QPointF& point);

    Binding<double> x_;
    Binding<double> y_;
    QColor tint_;
    bool centredThisPress_ = false;
};

}  // namespace qc
