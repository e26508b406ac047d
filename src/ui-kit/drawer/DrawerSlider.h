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

// A titled slider with a numeric readout; values snap to `step` and a click on the readout
// restores the default.
class DrawerSlider : public QWidget {
    Q_OBJECT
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

}  // namespace qc
