#include "ui-kit/buttons/ButtonStyle.h"

#include <algorithm>

namespace qc {

bool ButtonStyle::hit(const QRectF& bounds, const QPointF& point) const { return bounds.contains(point); }

bool insideCapsule(const QRectF& bounds, const QPointF& point)
{
    if (!bounds.contains(point)) return false;
    const double r = std::min(bounds.width(), bounds.height()) / 2;
    // Clamp to the capsule's spine; the point is inside when it lies within r of it.
    const double cx = std::clamp(point.x(), bounds.left() + r, bounds.right() - r);
    const double cy = std::clamp(point.y(), bounds.top() + r, bounds.bottom() - r);
    const double dx = point.x() - cx, dy = point.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace qc
