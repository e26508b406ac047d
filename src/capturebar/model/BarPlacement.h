#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace qc::bar {

// The bar's window keeps this much clear space between its bottom edge (its transparent
// shadow margin included) and the bottom of the screen's available area.
inline constexpr int bottomGap = 90;

// Where a window of `size` sits on a screen whose available area is `available`: centred
// horizontally, bottom edge `bottomGap` above the area's bottom. Screen coordinates grow
// downwards, so this is the one place that turns the bottom-up rule into a top-left origin.
QPoint placedOn(const QRect& available, const QSize& size);

// The first screen (by index into `screens`, their full geometries) that holds `pointer`.
std::optional<int> screenAt(const std::vector<QRect>& screens, const QPoint& pointer);

// Where the bar goes when it is brought to the pointer's screen: nowhere when the pointer is
// on no screen or the bar already is on that screen (a bar the user dragged stays put).
std::optional<QPoint> placeOnPointerScreen(const std::vector<QRect>& screens, const std::vector<QRect>& available,
                                           std::optional<int> barScreen, const QPoint& pointer, const QSize& size);

// Where the bar's window goes so that its visible capsule covers none of `keepClear` (the
// timelines of the editor windows on screen): moved straight up or down, `gap` clear of them,
// to whichever place inside `available` is nearest; none when it covers none of them already or
// no such place is inside `available`. `capsule` is the capsule's rectangle within the window.
std::optional<QPoint> clearOf(const QRect& window, const QRect& capsule, const QRect& available,
                              const std::vector<QRect>& keepClear, int gap);

// The window's new top-left after its width or height changed from `before` to `after`: the
// horizontal middle and the bottom edge stay where they were.
QPoint recentred(const QRect& before, const QSize& after);

} // namespace qc::bar
