#include "ui-kit/common/Shape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

// A continuous corner leaves the edge this many radii before the corner point and meets the
// diagonal where a circular arc of the same radius would, so it reads as the same size.
constexpr double kCornerReach = 1.528;
constexpr double kDiagonalDepth = 0.2929;  // 1 - 1/sqrt(2)
constexpr int kCornerSteps = 14;

// Adds one corner as a quarter superellipse from the point on the first edge to the point on
// the second. A superellipse of exponent above 2 has zero curvature where it meets the edges,
// which is what makes the corner blend into the straight sides.
void addContinuousCorner(QPainterPath& path, QPointF corner, QPointF alongFirst, QPointF alongSecond, double radius,
                         double reach)
{
    const double depth = kDiagonalDepth * radius;
    const double exponent = std::max(2.0, -std::log(2.0) / std::log(1.0 - depth / reach));
    for (int i = 0; i <= kCornerSteps; ++i) {
        const double theta = (M_PI / 2) * i / kCornerSteps;
        // a runs along the first edge toward the corner, b along the second away from it.
        const double a = reach * (1 - std::pow(std::cos(theta), 2.0 / exponent));
        const double b = reach * (1 - std::pow(std::sin(theta), 2.0 / exponent));
        const QPointF p = corner + alongFirst * b + alongSecond * a;
        if (i == 0 && path.elementCount() == 0) path.moveTo(p);
        else path.lineTo(p);
    }
}

}  // namespace

QPainterPath Shape::path(const QRectF& bounds, double inset) const
{
    const QRectF r = bounds.adjusted(inset, inset, -inset, -inset);
    QPainterPath out;
    if (r.width() <= 0 || r.height() <= 0) return out;
    const double half = std::min(r.width(), r.height()) / 2;
    double radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = capsule_ ? half : std::clamp(radii_[i] - inset, 0.0, half);
    if (radii[0] == 0 && radii[1] == 0 && radii[2] == 0 && radii[3] == 0) {
        out.addRect(r);
        return out;
    }
    // Corners clockwise from the top left; each with the unit vectors pointing back along the
    // incoming edge and forward along the outgoing edge.
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    const QPointF incoming[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    const QPointF outgoing[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        const double radius = radii[i];
        if (radius <= 0) {
            if (out.elementCount() == 0) out.moveTo(corners[i]);
            else out.lineTo(corners[i]);
            continue;
        }
        if (!continuous_ && !capsule_) {
            const QPointF start = corners[i] + incoming[i] * radius;
            if (out.elementCount() == 0) out.moveTo(start);
            else out.lineTo(start);
            const QRectF arc(corners[i] + (incoming[i] + outgoing[i]) * radius - QPointF(radius, radius),
                             QSizeF(2 * radius, 2 * radius));
            const double startAngle[4] = {180, 90, 0, 270};
            out.arcTo(arc, startAngle[i], -90);
            continue;
        }
        const double reach = std::min(kCornerReach * radius, half);
        addContinuousCorner(out, corners[i], incoming[i], outgoing[i], radius, reach);
    }
    out.closeSubpath();
    return out;
}

double Shape::cornerReach(const QSizeF& size) const
{
    const double half = std::min(size.width(), size.height()) / 2;
    if (capsule_) return half;
    double reach = 0;
    for (double r : radii_) {
        const double radius = std::clamp(r, 0.0, half);
        reach = std::max(reach, continuous_ ? std::min(kCornerReach * radius, half) : radius);
    }
    return reach;
}

void fillShape(QPainter& painter, const Shape& shape, const QRectF& bounds, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(shape.path(bounds));
    painter.restore();
}

void strokeInside(QPainter& painter, const Shape& shape, const QRectF& bounds, double width, const QBrush& brush)
{
    if (width <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brush, width));
    painter.drawPath(shape.path(bounds, width / 2));
    painter.restore();
}

}  // namespace qc
