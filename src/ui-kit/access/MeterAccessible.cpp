/*
 * Exposes a level meter as a read-only progress bar. The spoken text and the numeric value both go
 * through tenth(), so they agree for the same level.
 */
#include "ui-kit/access/MeterAccessible.h"

#include "ui-kit/access/ScreenPixels.h"
#include "ui-kit/access/SpokenProgress.h"
#include "ui-kit/common/Meter.h"

namespace qc {

MeterAccessible::MeterAccessible(Meter* meter) : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

void* MeterAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The caller receives a bare void pointer, so the cast has to select the value interface's
    // subobject first; its address can differ from this.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int MeterAccessible::tenth() const
{
    return spokenPercent(static_cast<const Meter*>(widget())->level());
}

QString MeterAccessible::text(QAccessible::Text t) const
{
    // Just "%1" is replaced; the last percent sign is literal, so 40 becomes "40%".
    if (t == QAccessible::Value) return QStringLiteral("%1%").arg(tenth());
    return QAccessibleWidget::text(t);
}

QAccessible::State MeterAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
}

QRect MeterAccessible::rect() const
{
    return screenPixels(widget(), QAccessibleWidget::rect());
}

QVariant MeterAccessible::currentValue() const
{
    return tenth();
}

}  // namespace qc
