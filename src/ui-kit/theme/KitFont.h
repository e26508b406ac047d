#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace qc {

// The interface face at a size in points of the layout (one point is one device-independent
// pixel), so text sizes and the lengths around them scale together.
QFont kitFont(double points, QFont::Weight weight = QFont::Normal);

// Numbers whose digits all take one width, so a changing value does not jitter. Qt 6.4 cannot
// turn on the face's tabular figures, so each digit is laid centred in a cell as wide as the
// widest digit; other characters keep their own advance.
double digitTextWidth(const QFont& font, const QString& text);
// Draws `text` on one line in `box`, placed by the horizontal and vertical flags of `alignment`.
void paintDigitText(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text);

}  // namespace qc
