/*
 * Turns presses, drags and keys into a relative position held in two bindings, and paints a caret
 * bar there. Mouse input goes through positionFor and moveTo, keys through setPosition, and both
 * routes clamp before they store. Painting reads the bindings afresh, so each change ends in
 * update().
 */
#include "ui-kit/drawer/AnchorPad.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/PlainText.h"
#include "ui-kit/common/Shape.h"
#include "ui-kit/theme/Colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qc {

AnchorPad::AnchorPad(Binding<double> x, Binding<double> y, QColor tint, QWidget* parent)
    : QWidget(parent), x_(std::move(x)), y_(std::move(y)), tint_(tint)
{
    setToolTip(plainToolTip(
        QStringLiteral("Where the newest character sits in the zoomed view. Drag the caret; double-click to centre it.")));
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Caret position"));
    trackKeyboardFocus(this);
    takeArrowKeys(this);
}

void AnchorPad::setPosition(QPointF position)
{
    x_.set(std::clamp(position.x(), 0.1, 0.9));
    y_.set(std::clamp(position.y(), 0.1, 0.9));
    update();
    // Reads the bindings back, so the announcement carries what they now hold and not the
    // unclamped request.
    notifyValueChange(this, QStringLiteral("%1, %2").arg(x_.get()).arg(y_.get()));
}

void AnchorPad::keyPressEvent(QKeyEvent* event)
{
    // Steps start from the stored position: at x 0.88, Right asks for 0.93 and setPosition stores
    // 0.9.
    const QPointF at = position();
    switch (event->key()) {
    case Qt::Key_Left: setPosition(at - QPointF(kKeyStep, 0)); break;
    case Qt::Key_Right: setPosition(at + QPointF(kKeyStep, 0)); break;
    case Qt::Key_Up: setPosition(at - QPointF(0, kKeyStep)); break;
    case Qt::Key_Down: setPosition(at + QPointF(0, kKeyStep)); break;
    // Home centres the marker, as a double click does.
    case Qt::Key_Home: setPosition(QPointF(0.5, 0.5)); break;
    // The base class ignores keys it has no use for, which lets them travel on to the parent
    // widget.
    default: QWidget::keyPressEvent(event);
    }
}

QPointF AnchorPad::positionFor(const QPointF& point, const QSizeF& size)
{
    // A pad too small to measure in uses the raw coordinate rather than dividing by nearly zero.
    const double fx = size.width() > 1 ? point.x() / size.width() : point.x();
    const double fy = size.height() > 1 ? point.y() / size.height() : point.y();
    // On a 100 by 60 pad a press at (95, 15) gives 0.95 and 0.25, stored as 0.9 and 0.25.
    return {std::clamp(fx, 0.1, 0.9), std::clamp(fy, 0.1, 0.9)};
}

void AnchorPad::moveTo(const QPointF& point)
{
    const QPointF p = positionFor(point, size());
    x_.set(p.x());
    y_.set(p.y());
    update();
}

void AnchorPad::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    centredThisPress_ = false;
    moveTo(event->position());
}

void AnchorPad::mouseMoveEvent(QMouseEvent* event)
{
    // Once a double click has centred the marker, the rest of that press leaves it there.
    if ((event->buttons() & Qt::LeftButton) && !centredThisPress_) moveTo(event->position());
}

void AnchorPad::mouseReleaseEvent(QMouseEvent*) { centredThisPress_ = false; }

void AnchorPad::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Qt delivers the second press as this event in place of mousePressEvent, so the flag stays
    // set until the release and a small hand movement cannot pull the marker off centre.
    centredThisPress_ = true;
    x_.set(0.5);
    y_.set(0.5);
    update();
}

void AnchorPad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const double w = bounds.width(), h = bounds.height();
    const Shape outer = Shape::rounded(8);
    fillShape(p, outer, bounds, QColor::fromRgbF(0, 0, 0, 0.3f));

    QPen dashes(QColor::fromRgbF(1, 1, 1, 0.08f), 1);
    // Dash lengths count in pen widths, here 1. The flat cap matters: QPen's default square cap
    // would lengthen each dash into the gaps.
    dashes.setDashPattern({3, 3});
    dashes.setCapStyle(Qt::FlatCap);
    p.setPen(dashes);
    p.drawLine(QPointF(w / 2, 6), QPointF(w / 2, h - 6));
    p.drawLine(QPointF(6, h / 2), QPointF(w - 6, h / 2));

    // At 0.5, 0.5 on a 100 by 60 pad the centre is (50, 30), and the bar spans 48.5 to 51.5 across
    // and 23 to 37 down.
    const QPointF centre(w * x_.get(), h * y_.get());
    const QRectF marker(centre - QPointF(1.5, 7), QSizeF(3, 14));
    const Shape caret = Shape::rounded(1);
    paintShadow(p, marker, 4, withOpacity(tint_, 0.6), [&](QPainter& q) { fillShape(q, caret, marker, tint_); });
    fillShape(p, caret, marker, tint_);

    strokeInside(p, outer, bounds, 1, QColor::fromRgbF(1, 1, 1, 0.08f));
    if (showsFocusRing(this)) paintFocusRing(p, outer, bounds);
}

}  // namespace qc
