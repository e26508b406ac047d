/*
 * Draws a value owned elsewhere and turns pointer and key input into requests to change it. Drags
 * go through valueAt, keys through the clamp in moveTo, and both end in onDrag_ followed by
 * refresh, which reads the value back. The owner may therefore round or refuse a request, and the
 * knob shows what was stored. shown_ only remembers the last value seen, to tell whether assistive
 * technology needs a notice.
 */
#include "ui-kit/common/Slider.h"

#include "ui-kit/access/KitAccessibility.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Shape.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

Slider::Slider(double lower, double upper, ControlSize size, QColor tint, std::function<double()> value,
               std::function<void(double)> onDrag, QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(upper), size_(size), tint_(tint), value_(std::move(value)),
      onDrag_(std::move(onDrag))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    keyStep_ = (upper_ - lower_) / 100;
    trackKeyboardFocus(this);
    takeArrowKeys(this);
    // Taken directly rather than through refresh(), so creating the slider announces nothing.
    shown_ = value_ ? value_() : lower_;
}

void Slider::moveTo(double value)
{
    // The bounds are sorted because std::clamp requires its lower bound not to exceed its upper
    // one.
    if (onDrag_) onDrag_(std::clamp(value, std::min(lower_, upper_), std::max(lower_, upper_)));
    refresh();
}

void Slider::refresh()
{
    const double now = value_();
    if (now != shown_) {
        shown_ = now;
        notifyValueChange(this, now);
    }
    // Repaints even when the value is unchanged; only the notice depends on a change.
    update();
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    // A step of zero or less falls back to a hundredth of the range, 0.5 for a range of 0 to 50.
    const double step = keyStep_ > 0 ? keyStep_ : (upper_ - lower_) / 100;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: moveTo(value_() - step); break;
    case Qt::Key_Right:
    case Qt::Key_Up: moveTo(value_() + step); break;
    case Qt::Key_PageDown: moveTo(value_() - 10 * step); break;
    case Qt::Key_PageUp: moveTo(value_() + 10 * step); break;
    // Home and End go to the ends, as on every slider; the default is its row's reset button's.
    case Qt::Key_Home: moveTo(std::min(lower_, upper_)); break;
    case Qt::Key_End: moveTo(std::max(lower_, upper_)); break;
    // Keys not used here go to the base class, which lets them travel on to the parent.
    default: return QWidget::keyPressEvent(event);
    }
}

double Slider::knobDiameter() const
{
    switch (size_) {
    case ControlSize::Regular: return 18;
    case ControlSize::Small: return 14;
    case ControlSize::Mini: return 11;
    }
    return 14;
}

double Slider::trackHeight() const { return size_ == ControlSize::Mini ? 3 : 4; }

QSize Slider::sizeHint() const { return {160, int(knobDiameter()) + 6}; }
QSize Slider::minimumSizeHint() const { return {int(knobDiameter()) * 2, int(knobDiameter()) + 6}; }

// The knob's centre travels from half a knob inside one end to half a knob inside the other.
// Example: at width 214 with a 14 pixel knob the span is 200, so x = 57 gives (57 - 7) / 200 =
// 0.25, or 25 on a range of 0 to 100. The span is at least 1, which avoids dividing by zero in a
// widget no wider than its knob.
double Slider::valueAt(double x) const
{
    const double d = knobDiameter();
    const double span = std::max(1.0, width() - d);
    const double f = std::clamp((x - d / 2) / span, 0.0, 1.0);
    return lower_ + (upper_ - lower_) * f;
}

void Slider::dragTo(double x)
{
    if (onDrag_) onDrag_(valueAt(x));
    refresh();
}

// The inverse of valueAt, and must stay so or the knob would drift from the pointer: 25 of 100
// gives 7 + 200 * 0.25 = 57. A range of no width puts the knob at the left end.
double Slider::knobCentre() const
{
    const double d = knobDiameter();
    const double span = upper_ - lower_;
    const double f = span > 0 ? std::clamp((value_() - lower_) / span, 0.0, 1.0) : 0.0;
    return d / 2 + (width() - d) * f;
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // A press on the knob takes hold of it where it is; one on the track moves it there.
    const double x = event->position().x();
    const double offset = x - knobCentre();
    if (std::abs(offset) <= knobDiameter() / 2) {
        // Example: pressing at 60 with the centre at 57 stores 3, so a later move to 70 drags to
        // 67 and the knob travels exactly as far as the pointer.
        grip_ = offset;
        return;
    }
    // Clears the offset of an earlier grip, so the moves that follow keep the knob centred under
    // the pointer.
    grip_ = 0;
    dragTo(x);
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) dragTo(event->position().x() - grip_);
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = knobDiameter();
    const double th = trackHeight();
    const double cy = height() / 2.0;
    const double knobX = knobCentre();
    // Reaches half its thickness past the knob's extreme centres, so the round ends are centred on
    // them.
    const QRectF track(d / 2 - th / 2, cy - th / 2, width() - d + th, th);
    fillShape(p, Shape::capsule(), track, QColor::fromRgbF(1, 1, 1, 0.16f));
    // The tinted part ends at the knob's centre, where the knob painted later hides its end.
    fillShape(p, Shape::capsule(), QRectF(track.left(), track.top(), knobX - track.left(), th),
              isEnabled() ? tint_ : tint_.darker(160));
    const QRectF knob(knobX - d / 2, cy - d / 2, d, d);
    paintShadow(p, knob, 2, QColor(0, 0, 0, 90), [&](QPainter& q) { q.setBrush(Qt::black); q.setPen(Qt::NoPen); q.drawEllipse(knob); },
                QPointF(0, 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(knob);
    if (showsFocusRing(this)) paintFocusRing(p, Shape::capsule(), knob.adjusted(-2, -2, 2, 2));
}

}  // namespace qc
