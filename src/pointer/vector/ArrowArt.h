#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace qc::pointer {

// The built-in arrow pointer: a black arrow with a white rim, 28 × 40 points with its hot spot
// at (5, 5), drawn from our own outline so it stays sharp at any zoom.
struct ArrowArt {
    static constexpr double width = 28;
    static constexpr double height = 40;
    static constexpr double hotX = 5;
    static constexpr double hotY = 5;
    // Width of the white rim's stroke, points (half of it shows outside the outline).
    static constexpr double rimWidth = 1.875;

    // The outline in points, y down, corners rounded with a radius of 0.7 points.
    static QPainterPath outline();
};

} // namespace qc::pointer
