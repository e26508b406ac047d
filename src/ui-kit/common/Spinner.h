#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace qc {

// Draws the platform's small progress spinner, eight spokes fading round, in `box`, turned by
// `step` (one spoke a step; a caller's timer of about 0.1 s turns it as the desktop's do).
void paintSpinner(QPainter& painter, const QRectF& box, int step, const QColor& colour);

}  // namespace qc
