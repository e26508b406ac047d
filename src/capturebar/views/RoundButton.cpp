/*
 * Draws a round icon button that works either as a lit toggle or as a plain push button, decided
 * by its look. For a toggle, the checked state drives a spring value, and the backing and the glow
 * both read that value as they paint, so they move together. A right click and the menu key end in
 * the same signal, which leaves the owner to open a menu.
 */
#include "capturebar/views/RoundButton.h"

#include "capturebar/views/BarSurfaces.h"
#include "capturebar/views/MenuKeys.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qc::bar {

RoundButton::RoundButton(Look look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)), lit_(this, Spring{0.18, 1.0}, 0, [this] { update(); })
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    setFixedSize(34, 34);
    // Decided once, from the first look. setLook does not revisit it, so lightsUp should stay the
    // same for the life of a button.
    setCheckable(look_.lightsUp);
    // The fill, ring and glow come in together; a button not on screen yet starts in its state.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { lit_.setTarget(on ? 1 : 0, isVisible()); });
    auto* glow = new OverhangEffect(QMarginsF(glowMargin, glowMargin, glowMargin, glowMargin),
                                    [this](QPainter& painter) {
                                        // Plain buttons and toggles at rest have no glow at all.
                                        if (!look_.lightsUp || lit_.value() <= 0)
                                            return;
                                        QPainterPath circle;
                                        circle.addEllipse(QRectF(rect()));
                                        // The cap holds the glow at 0.35 even if the spring passes
                                        // 1; halfway, at 0.5, it is 0.175.
                                        paintGlow(painter, circle,
                                                  withOpacity(Theme::accent(), 0.35 * std::min(1.0, lit_.value())));
                                    },
                                    this);
    setGraphicsEffect(glow);
}

void RoundButton::setLook(Look look)
{
    look_ = std::move(look);
    update();
}

void RoundButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(rect());
    const bool on = look_.lightsUp && isChecked();
    paintCircle(painter, box, look_.lightsUp ? lit_.value() : 0, look_.lightsUp && hovering_ && isEnabled());
    // A plain button always takes onIcon, so its offIcon may be empty, as it is when the recording
    // bar swaps pause and play.
    const QString icon = (!look_.lightsUp || isChecked()) ? look_.onIcon : look_.offIcon;
    const QColor colour = look_.lightsUp ? (on ? Theme::accent() : Theme::text3()) : Theme::text2();
    Icons::paint(painter, box, icon, 13, QFont::Medium, colour);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(Theme::accent(), 0.9), 2)); // the kit's focus ring colour
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
}

void RoundButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RoundButton::keyPressEvent(QKeyEvent* event)
{
    // The menu a right click opens, from the keyboard.
    if (asksForMenu(event)) {
        // A disabled button opens no menu but still accepts the key, so the key does not travel on
        // to the parent.
        if (isEnabled())
            emit rightClicked();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RoundButton::mousePressEvent(QMouseEvent* event)
{
    // A right press stops here: the base class never sees it, so it neither presses the button nor
    // reaches the parent.
    if (event->button() == Qt::RightButton) {
        if (isEnabled())
            emit rightClicked();
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

bool RoundButton::hitButton(const QPoint& pos) const
{
    return insideCircle(QRectF(rect()), QPointF(pos));
}

void RoundButton::changeEvent(QEvent* event)
{
    // The hover look depends on being enabled, so a change under a resting pointer needs a
    // repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace qc::bar
