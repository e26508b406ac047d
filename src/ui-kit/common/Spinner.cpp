/*
 * Paints one frame of a spinner from the step alone; it keeps no state, so the caller advances the
 * step and repaints.
 */
#include "ui-kit/common/Spinner.h"

#include "ui-kit/theme/Colours.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace qc {

void paintSpinner(QPainter& painter, const QRectF& box, int step, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    const double r = std::min(box.width(), box.height()) / 2;
    for (int i = 0; i < 8; ++i) {
        // Runs from 1/8 to 1. At step 3, spoke 3 is the faintest and spoke 2 the strongest; the
        // next step moves both on by one spoke, clockwise as y points down.
        const double fade = double((i + 8 - step % 8) % 8 + 1) / 8;
        painter.setPen(QPen(withOpacity(colour, fade), std::max(1.0, r / 3.5), Qt::SolidLine, Qt::RoundCap));
        const double a = i * M_PI / 4;
        painter.drawLine(QPointF(std::cos(a) * r * 0.45, std::sin(a) * r * 0.45),
                         QPointF(std::cos(a) * r, std::sin(a) * r));
    }
    painter.restore();
}

}  // namespace qc
