#pragma once

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace qc::region {

// The two small symbols of the region picker, drawn in white: a closed padlock (the area is
// locked to a ratio) and four arrows (the move handle). Sizes in points; boxes in widget
// coordinates.
QSizeF lockSymbolSize(double points);
void paintLockSymbol(QPainter& painter, const QRectF& box);
void paintMoveSymbol(QPainter& painter, const QPointF& centre, double points);

} // namespace qc::region
