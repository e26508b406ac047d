/*
 * Draws the red capsule that starts a take and the round button that stops it, and the focus ring
 * both use. The glow around each is a graphics effect, so it can spill past the widget's rect
 * while painting and hit testing stay within the shape. While a take is starting, a timer raises a
 * counter and asks for a repaint, and the paint code passes that counter to the spinner.
 */
#include "capturebar/views/RecordButtons.h"

#include "capturebar/views/BarSurfaces.h"
#include "ui-kit/common/FocusRing.h"
#include "ui-kit/common/Glow.h"
#include "ui-kit/common/Icons.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace qc::bar {

namespace {

QFont recFont()
{
    QFont font;
    font.setPointSizeF(13.5);
    font.setBold(true);
    return font;
}

OverhangEffect* recordGlow(QWidget* widget, bool round)
{
    // The lambda asks the widget for its rect on each paint, so the glow follows a resize without
    // being rebuilt.
    return new OverhangEffect(QMarginsF(glowMargin, glowMargin, glowMargin, glowMargin),
                              [widget, round](QPainter& painter) {
                                  QPainterPath shape;
                                  if (round)
                                      shape.addEllipse(QRectF(widget->rect()));
                                  else
                                      shape = capsule(QRectF(widget->rect()));
                                  paintGlow(painter, shape, withOpacity(Theme::record(), 0.4));
                              },
                              widget);
}

} // namespace

void paintFocusRing(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(Theme::accent(), 0.9), 2)); // the kit's focus ring colour
    painter.setBrush(Qt::NoBrush);
    // A 2-point pen is centred on its path, so an inset of 1 keeps the whole stroke inside the
    // box.
    painter.drawPath(capsule(box.adjusted(1, 1, -1, -1)));
    painter.restore();
}

RecordButton::RecordButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    setText("Rec");
    setGraphicsEffect(recordGlow(this, false));
    spinner_.setInterval(100);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        ++spin_;
        update();
    });
}

void RecordButton::setStarting(bool starting)
{
    starting_ = starting;
    if (starting)
        spinner_.start();
    else
        spinner_.stop();
    update();
}

QSize RecordButton::sizeHint() const
{
    const double text = QFontMetricsF(recFont()).horizontalAdvance("Rec");
    // Padding, dot, gap, text, padding: a text 30.2 wide gives 78.2, rounded up to 79 so the last
    // letter is not cut. paintEvent repeats the 16, 9 and 7, so change them together.
    return {int(std::ceil(16 + 9 + 7 + text + 16)), 38};
}

void RecordButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    paintRecordFill(painter, capsule(box), box);
    const QRectF dot(16, box.center().y() - 4.5, 9, 9);
    if (starting_) {
        paintSpinner(painter, dot, spin_, Qt::white);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot);
    }
    painter.setFont(recFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(dot.right() + 7, 0, box.width(), box.height()), Qt::AlignVCenter | Qt::AlignLeft, "Rec");
    // The dimming covers fill, dot and text, and comes before the focus ring so that the ring
    // keeps its full colour.
    if (!isEnabled())
        painter.fillPath(capsule(box), withOpacity(Qt::black, 0.25));
    if (hasFocus())
        paintFocusRing(painter, box);
}

bool RecordButton::hitButton(const QPoint& pos) const
{
    // The corners of the rect outside the capsule do not count as the button.
    return capsule(QRectF(rect())).contains(QPointF(pos));
}

StopButton::StopButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Return presses it too while the keyboard has it, as the kit's buttons.
    trackKeyboardFocus(this);
    setFixedSize(38, 38);
    setGraphicsEffect(recordGlow(this, true));
}

void StopButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(rect());
    QPainterPath circle;
    circle.addEllipse(box.adjusted(0.25, 0.25, -0.25, -0.25));
    paintRecordFill(painter, circle, box);
    Icons::paint(painter, box, "stop.fill", 13, QFont::Bold, Qt::white);
    if (hasFocus())
        paintFocusRing(painter, box);
}

bool StopButton::hitButton(const QPoint& pos) const
{
    return insideCircle(QRectF(rect()), QPointF(pos));
}

} // namespace qc::bar
