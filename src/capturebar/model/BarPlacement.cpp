#include "capturebar/model/BarPlacement.h"

#include <cmath>

namespace qc::bar {

QPoint placedOn(const QRect& available, const QSize& size)
{
    const double midX = available.x() + available.width() / 2.0;
    const int x = int(std::lround(midX - size.width() / 2.0));
    const int bottom = available.y() + available.height() - bottomGap;
    return {x, bottom - size.height()};
}

std::optional<int> screenAt(const std::vector<QRect>& screens, const QPoint& pointer)
{
    for (int i = 0; i < int(screens.size()); ++i)
        if (screens[i].contains(pointer))
            return i;
    return std::nullopt;
}

std::optional<QPoint> placeOnPointerScreen(const std::vector<QRect>& screens, const std::vector<QRect>& available,
                                           std::optional<int> barScreen, const QPoint& pointer, const QSize& size)
{
    const auto target = screenAt(screens, pointer);
    if (!target || target == barScreen || *target >= int(available.size()))
        return std::nullopt;
    return placedOn(available[*target], size);
}

QPoint recentred(const QRect& before, const QSize& after)
{
    const double midX = before.x() + before.width() / 2.0;
    const int bottom = before.y() + before.height();
    return {int(std::lround(midX - after.width() / 2.0)), bottom - after.height()};
}

} // namespace qc::bar
