/*
 * Computes window positions for the bar as pure integer geometry on rectangles handed in by the
 * caller, and keeps no state. The functions return a new top-left and move nothing themselves; an
 * empty optional means there is no move to make.
 */
#include "capturebar/model/BarPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qc::bar {

QPoint placedOn(const QRect& available, const QSize& size)
{
    // Worked out in doubles so that odd widths round only once, at the end: on an area 1920 wide
    // at x 0, a 600 wide window lands at x 660.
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
    // An empty `barScreen` never equals a found target, so a bar that is on no known screen is
    // placed. The two lists share their indices, and a screen without an available area gives no
    // place.
    if (!target || target == barScreen || *target >= int(available.size()))
        return std::nullopt;
    return placedOn(available[*target], size);
}

std::optional<QPoint> clearOf(const QRect& window, const QRect& capsule, const QRect& available,
                              const std::vector<QRect>& keepClear, int gap)
{
    const auto covers = [&](const QRect& shown) {
        for (const QRect& area : keepClear)
            if (area.intersects(shown))
                return true;
        return false;
    };
    const QRect shown = capsule.translated(window.topLeft());
    if (!covers(shown))
        return std::nullopt;
    // Up past whatever it covers on the way, or down past it, step by step.
    std::optional<int> best;
    for (const int direction : {-1, 1}) {
        QRect moved = shown;
        // Each move goes one way only, so an area once passed is not met again and the pass count
        // stays bounded by the list.
        for (std::size_t step = 0; step <= keepClear.size() && covers(moved); ++step) {
            int edge = moved.top();
            for (const QRect& area : keepClear)
                if (area.intersects(moved))
                    edge = direction < 0 ? std::min(edge, area.top() - gap - moved.height())
                                         : std::max(edge, area.bottom() + 1 + gap);
            moved.moveTop(edge);
        }
        if (covers(moved) || moved.top() < available.top() || moved.bottom() > available.bottom())
            continue;
        const int dy = moved.top() - shown.top();
        // On equal distances the upward move wins, because it is tried first and the comparison is
        // strict.
        if (!best || std::abs(dy) < std::abs(*best))
            best = dy;
    }
    if (!best)
        return std::nullopt;
    return window.topLeft() + QPoint(0, *best);
}

QPoint recentred(const QRect& before, const QSize& after)
{
    const double midX = before.x() + before.width() / 2.0;
    const int bottom = before.y() + before.height();
    return {int(std::lround(midX - after.width() / 2.0)), bottom - after.height()};
}

} // namespace qc::bar
