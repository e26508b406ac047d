#pragma once

#include "ui-kit/common/Shape.h"

#include <QColor>

class QPainter;

namespace qc {

// The glow a chosen item wears: a tinted fill behind it, a tinted border over it and a soft
// glow around both. `amount` runs from 0 (not selected) to 1 (selected) while it animates.
struct SelectedChrome {
    static void paintBehind(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& tint, double amount);
    static void paintOver(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& tint, double amount);
    static QColor glowColour(const QColor& tint, double amount);
    static constexpr double kGlowRadius = 6;
    static constexpr double kBorderWidth = 0.75;
};

}  // namespace qc
