#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace qc::bar {

// The capsule that fills `bounds`.
QPainterPath capsule(const QRectF& bounds);

// Whether `point` lies in the circle that fills `bounds`: the round buttons' hit shape.
bool insideCircle(const QRectF& bounds, const QPointF& point);

// The bar's frosted capsule: window colour under a faint well tint, the rim along its upper
// half, a hairline and the shadow it casts (which falls into the margin around `bounds`).
void paintGlass(QPainter& painter, const QRectF& bounds);

// The round backing of the bar's round buttons, lit in the accent colour as far as `lit` says
// (0 off, 1 on; a toggle's spring passes through the values between).
void paintCircle(QPainter& painter, const QRectF& bounds, double lit, bool hovering);

// A filled capsule or circle in the record colour with its gentle top-to-bottom shading and its
// thin white edge.
void paintRecordFill(QPainter& painter, const QPainterPath& shape, const QRectF& bounds);

// The soft glow of `shape` in `colour`, drawn outside it (the caller leaves room for it).
void paintGlow(QPainter& painter, const QPainterPath& shape, const QColor& colour, double radius = 6);

// Margin the glow and shadow need around a control.
inline constexpr double glowMargin = 8;

} // namespace qc::bar
