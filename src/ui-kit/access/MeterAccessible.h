#pragma once

#include <QAccessibleWidget>

namespace qc {

class Meter;

// A meter as screen readers see it: a progress bar with the meter's name, its value the level in
// tenths (0, 10, … 100 percent), read when the reader asks. No event is sent as the level moves:
// a reader told of each would fall behind what the user does.
class MeterAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MeterAccessible(Meter* meter);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QRect rect() const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 10; }

private:
    int tenth() const;
};

}  // namespace qc
