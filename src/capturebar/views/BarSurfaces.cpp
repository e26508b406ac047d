/*
 * Paints the bar's capsule and circle surfaces in layers, one laid over the other, so the order of
 * the calls decides the look. The glass, circle and record painters save the painter and restore
 * it at the end, which lets strokeInside change pen and brush freely in between.
 */
#include "capturebar/views/BarSurfaces.h"

#include "ui-kit/common/Glow.h"
#include "ui-kit/theme/Colours.h"
#include "ui-kit/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace qc::bar {

QPainterPath capsule(const QRectF& bounds)
{
    QPainterPath path;
    // Half the shorter side makes the ends full half-circles: 200 by 40 gives a radius of 20.
    const double radius = std::min(bounds.width(), bounds.height()) / 2;
    path.addRoundedRect(bounds, radius, radius);
    return path;
}

bool insideCircle(const QRectF& bounds, const QPointF& point)
{
    QPainterPath circle;
    circle.addEllipse(bounds);
    return circle.contains(point);
}

namespace {

void strokeInside(QPainter& painter, const QRectF& bounds, double width, const QBrush& brush, bool circle)
{
    const QRectF inner = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(brush, width));
    painter.setBrush(Qt::NoBrush);
    if (circle)
        painter.drawEllipse(inner);
    else
        painter.drawPath(capsule(inner));
}

} // namespace

void paintGlass(QPainter& painter, const QRectF& bounds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = capsule(bounds);
    paintShadow(painter, bounds.adjusted(-24, -24, 24, 24), 12, withOpacity(Qt::black, 0.35),
                [&](QPainter& p) { p.fillPath(shape, Qt::black); }, QPointF(0, 5));
    painter.fillPath(shape, withOpacity(Theme::window(), 0.92));
    painter.fillPath(shape, withOpacity(Theme::well(), 0.55));
    // The gradient ends at the vertical centre; below it the last, fully transparent stop goes on,
    // so the lower half gets no rim.
    QLinearGradient rim(bounds.topLeft(), QPointF(bounds.left(), bounds.center().y()));
    rim.setColorAt(0, Theme::rim());
    rim.setColorAt(1, withOpacity(Theme::rim(), 0));
    strokeInside(painter, bounds, 0.6, rim, false);
    strokeInside(painter, bounds, 1, Theme::hairline(), false);
    painter.restore();
}

void paintGlow(QPainter& painter, const QPainterPath& shape, const QColor& colour, double radius)
{
    const QRectF area = shape.boundingRect().adjusted(-glowMargin, -glowMargin, glowMargin, glowMargin);
    paintShadow(painter, area, radius, colour, [&](QPainter& p) { p.fillPath(shape, Qt::black); });
}

void paintCircle(QPainter& painter, const QRectF& bounds, double lit, bool hovering)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(bounds);
    // A spring can overshoot: 1.1 is painted as 1 and -0.1 as off, which keeps the opacities below
    // in range.
    lit = std::clamp(lit, 0.0, 1.0);
    if (lit > 0)
        painter.fillPath(circle, withOpacity(Theme::accent(), 0.24 * lit));
    painter.fillPath(circle, withOpacity(Qt::white, hovering ? 0.12 : 0.07));
    strokeInside(painter, bounds, 1, withOpacity(Qt::white, 0.1), true);
    if (lit > 0)
        strokeInside(painter, bounds, 0.75, withOpacity(Theme::accent(), 0.6 * lit), true);
    painter.restore();
}

void paintRecordFill(QPainter& painter, const QPainterPath& shape, const QRectF& bounds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(bounds.topLeft(), bounds.bottomLeft());
    shade.setColorAt(0, Theme::record().lighter(112));
    shade.setColorAt(1, Theme::record().darker(108));
    painter.fillPath(shape, shade);
    // This pen is centred on the edge, so half its width falls outside the shape.
    painter.setPen(QPen(withOpacity(Qt::white, 0.3), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace qc::bar
