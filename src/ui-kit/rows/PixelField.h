#pragma once

#include "ui-kit/common/Binding.h"

#include <QLineEdit>

#include <optional>

namespace qc {

// A small field for typing a number such as a width in pixels. It shows the bound value in the
// user's number format without digit grouping and writes what was typed when it is committed
// (Return or leaving the field); text that is not a number leaves the value as it was. `name`
// says what the number is (e.g. "Width") to screen readers.
class PixelField : public QLineEdit {
    Q_OBJECT
public:
    PixelField(Binding<double> value, const QString& name, QWidget* parent = nullptr);

    static QString format(double value, const QLocale& locale);
    // The number typed, when it is one the field accepts: finite, and small enough that a double
    // holds it exactly as a whole number (beyond 2^53 the stored number would not be the one
    // typed).
    static std::optional<double> parse(const QString& text, const QLocale& locale);
    // Shows the bound value again.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void commit();

    Binding<double> value_;
};

}  // namespace qc
