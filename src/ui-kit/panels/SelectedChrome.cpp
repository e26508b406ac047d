/*
 * Scales the opacity it asks for by the animated amount: at 1 the fill uses 0.24, the border 0.6
 * and the glow 0.35, at 0.5 half of each. Fill and border are skipped at 0, while glowColour still
 * returns a colour.
 */
#include "ui-kit/panels/SelectedChrome.h"

#include "ui-kit/theme/Colours.h"

#include <QPainter>

namespace qc {

void SelectedChrome::paintBehind(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& tint,
                                 double amount)
{
    if (amount > 0) fillShape(painter, shape, bounds, withOpacity(tint, 0.24 * amount));
}

void SelectedChrome::paintOver(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& tint,
                               double amount)
{
    if (amount > 0) strokeInside(painter, shape, bounds, kBorderWidth, withOpacity(tint, 0.6 * amount));
}

QColor SelectedChrome::glowColour(const QColor& tint, double amount) { return withOpacity(tint, 0.35 * amount); }

}  // namespace qc
