#pragma once

#include "ui-kit/common/Binding.h"

#include <QLineEdit>

namespace qc {

// A small field for typing a number such as a width in pixels. It shows the bound value in the
// user's number format without digit grouping and writes what was typed when it is committed
// (Return or leaving the field); text that is not a number leaves the value as it was.
class PixelField : public QLineEdit {
public:
    explicit PixelField(Binding<double> value, QWidget* parent = nullptr);

    static QString format(double value, const QLocale& locale);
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
