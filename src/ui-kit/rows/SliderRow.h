#pragma once

#include "ui-kit/common/Binding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qc {

class Slider;
class SymbolButton;
class ValueText;

// A setting edited with a full-width slider under a header of title, value and, while the value
// differs from its default, a reset symbol.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    SliderRow(const QString& title, Binding<double> value, double lower, double upper, std::optional<double> step,
              std::function<QString(double)> format, std::optional<double> defaultValue, QWidget* parent = nullptr);

    // Whether the reset symbol shows for `value` against `defaultValue`.
    static bool showsReset(double value, std::optional<double> defaultValue);

    // Shows the bound value again.
    void refresh();
    // What a drag to slider position `x` stores.
    void dragTo(double x);
    SymbolButton* resetButton() const { return reset_; }
    ValueText* valueText() const { return valueText_; }
    Slider* slider() const { return slider_; }

private:
    Binding<double> value_;
    std::optional<double> step_;
    std::function<QString(double)> format_;
    std::optional<double> default_;
    SymbolButton* reset_;
    ValueText* valueText_;
    Slider* slider_;
};

}  // namespace qc
