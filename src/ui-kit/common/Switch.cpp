/*
 * Draws a Boolean owned elsewhere and flips it on a click. The click writes the opposite value
 * through the binding, then refresh reads it back and sends the knob's spring toward 0 or 1. The
 * spring's target doubles as the last state shown, so there is no separate flag, and the base
 * button's own checked state is not used.
 */
#include "ui-kit/common/Switch.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"

#include <QPainter>

namespace qc {

// knob_ starts from the bound value, so isOn_ must stay declared before it. Starting at the target
// also means no slide when the switch first appears.
Switch::Switch(Binding<bool> isOn, ControlSize size, QColor tint, QWidget* parent)
    : QAbstractButton(parent), isOn_(std::move(isOn)), size_(size), tint_(tint),
      knob_(this, Spring::standard(), isOn_.get() ? 1.0 : 0.0, [this] { update(); })
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    trackKeyboardFocus(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        isOn_.set(!isOn_.get());
        refresh();
    });
}

bool Switch::isOn() const { return isOn_.get(); }

void Switch::refresh()
{
    const double target = isOn_.get() ? 1.0 : 0.0;
    // Calling this again with the same state neither restarts the slide nor repeats the notice.
    if (target == knob_.target()) return;
    knob_.setTarget(target);
    notifyCheckedChange(this);
}

QSize Switch::sizeHint() const
{
    switch (size_) {
    case ControlSize::Regular: return {40, 24};
    case ControlSize::Small: return {32, 18};
    case ControlSize::Mini: return {26, 15};
    }
    return {32, 18};
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = sizeHint();
    // Centred at its natural size, even if a layout makes the widget larger.
    const QRectF track(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    const double on = knob_.value();
    const QColor off = QColor::fromRgbF(1, 1, 1, isEnabled() ? 0.16f : 0.08f);
    fillShape(p, Shape::capsule(), track, mix(off, isEnabled() ? tint_ : withOpacity(tint_, 0.5), on));
    const double inset = 2;
    const double d = track.height() - 2 * inset;
    // Example: a Regular track of 40 by 24 has a knob 20 wide and 16 of travel, so its left edge
    // goes from 2 to 18 and is at 10 halfway.
    const double x = track.left() + inset + (track.width() - 2 * inset - d) * on;
    const QRectF knob(x, track.top() + inset, d, d);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(QColor::fromRgbF(1, 1, 1, isEnabled() ? 1.0f : 0.6f));
    p.drawEllipse(knob);
    if (showsFocusRing(this)) paintFocusRing(p, Shape::capsule(), track);
}

}  // namespace qc
