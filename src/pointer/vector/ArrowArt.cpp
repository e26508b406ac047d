#include "pointer/vector/ArrowArt.h"

#include <QLineF>

#include <algorithm>
#include <array>
#include <cmath>

namespace qc::pointer {

QPainterPath ArrowArt::outline()
{
    static constexpr std::array<QPointF, 7> corners{{{4.8, 4.15},
                                                     {5.025, 17.525},
                                                     {7.93, 14.842},
                                                     {10.172, 19.938},
                                                     {12.133, 19.256},
                                                     {10.094, 14.053},
                                                     {14.363, 14.075}}};
    constexpr double radius = 0.7;
    QPainterPath path;
    // Start in the middle of the last edge so every corner is rounded the same way.
    QPointF current = (corners.back() + corners.front()) / 2;
    path.moveTo(current);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF corner = corners[i];
        const QPointF next = corners[(i + 1) % corners.size()];
        const QLineF in(corner, current), out(corner, next);
        // The arc touches both edges where they are radius / tan(half the corner angle) from it.
        const QPointF a = (current - corner) / in.length(), b = (next - corner) / out.length();
        const double half = std::acos(std::clamp(a.x() * b.x() + a.y() * b.y(), -1.0, 1.0)) / 2;
        const double reach = std::min({radius / std::tan(half), in.length() / 2, out.length() / 2});
        const QPointF from = corner + (current - corner) * (reach / in.length());
        const QPointF to = corner + (next - corner) * (reach / out.length());
        path.lineTo(from);
        path.quadTo(corner, to);
        current = to;
    }
    path.closeSubpath();
    return path;
}

} // namespace qc::pointer
