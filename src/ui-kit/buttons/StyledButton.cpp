/*
 * Joins Qt's button behaviour to a ButtonStyle that does the measuring, drawing and hit testing.
 * state() gathers press, hover, enabled and the animated active value into one ButtonState, and
 * both paintEvent() and the glow effect draw from it. Replacing the style or label also announces
 * the new size to the layout and the change to screen readers.
 */
#include "ui-kit/buttons/StyledButton.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"

#include <QPainter>

#include <cmath>

namespace qc {

// style_ is declared before active_ and so is set by the time its target is read. The spring's
// callback uses glow_, which stays null until the body creates the effect, so the spring must not
// report a change before then.
StyledButton::StyledButton(ButtonLabel label, std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), style_(std::move(style)),
      active_(this, Spring::standard(), style_->activeTarget(), [this] {
          update();
          glow_->update();
      }),
      glow_(nullptr)
{
    setSizePolicy(style_->sizePolicy());
    setAccessibleName(label_.accessibleName());
    trackKeyboardFocus(this);
    // Room for the glow outside the button: a radius of 6 gives 12 on each side.
    const double bleed = style_->glowRadius() * 2;
    glow_ = new OverhangEffect(QMarginsF(bleed, bleed, bleed, bleed), [this](QPainter& p) {
        const ButtonState s = state();
        const QColor colour = style_->glow(s);
        if (colour.alpha() == 0 || !s.enabled) return;
        paintShadow(p, rect(), style_->glowRadius(), colour,
                    [this, &s](QPainter& q) { style_->paint(q, rect(), label_, s); });
    });
    // The widget takes ownership of the effect, so nothing here deletes it.
    setGraphicsEffect(glow_);
}

void StyledButton::setStyle(std::shared_ptr<const ButtonStyle> style, bool animated)
{
    // The swap comes first because the size policy, the spring's target and isOn() are all read
    // from the new style.
    style_ = std::move(style);
    setSizePolicy(style_->sizePolicy());
    updateGeometry();
    active_.setTarget(style_->activeTarget(), animated);
    update();
    notifyCheckedChange(this);
}

void StyledButton::setLabel(ButtonLabel label)
{
    label_ = std::move(label);
    setScreenReaderName(this, label_.accessibleName());
    updateGeometry();
    update();
}

ButtonState StyledButton::state() const
{
    // A disabled button neither lights up under the pointer nor presses.
    const bool enabled = isEnabled();
    return {enabled && isDown(), enabled && hovering_, enabled, active_.value()};
}

QSize StyledButton::sizeHint() const
{
    const QSizeF s = style_->size(label_);
    // Rounded up, 80.2 to 81, so that a lost fraction doesn't cut the label.
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

QSize StyledButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // A style whose width isn't fixed may be squeezed to nothing.
    return sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? hint : QSize(0, hint.height());
}

void StyledButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ButtonState s = state();
    if (!s.enabled && !style_->drawsDisabledLook()) p.setOpacity(kDisabledOpacity);
    style_->paint(p, rect(), label_, s);
    if (showsFocusRing(this)) {
        // Keeps the fade of a disabled button off the ring.
        p.setOpacity(1);
        paintFocusRing(p, style_->outline(), rect());
    }
}

// Tests the pixel's centre: a click at (0, 0) is judged at (0.5, 0.5).
bool StyledButton::hitButton(const QPoint& pos) const { return style_->hit(rect(), QPointF(pos) + QPointF(0.5, 0.5)); }

void StyledButton::enterEvent(QEnterEvent* event)
{
    // Recorded even while disabled; state() masks it.
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StyledButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace qc
