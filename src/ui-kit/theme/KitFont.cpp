#include "ui-kit/theme/KitFont.h"

namespace qc {

namespace {

// Qt sizes fonts in typographic points at a logical 96 dpi, whereas our lengths are
// device-independent pixels.
constexpr double kPointsPerPixel = 72.0 / 96.0;

QFont makeFont(const QString& family, double points, QFont::Weight weight)
{
    QFont font(family);
    font.setPointSizeF(points * kPointsPerPixel);
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

QFont kitFont(double points, QFont::Weight weight) { return makeFont(QStringLiteral("Inter"), points, weight); }

// Inter's default figures are proportional and Qt 6.4 cannot turn on its tabular-figures
// feature; DejaVu Sans keeps proportional letters with tabular digits by default.
QFont monoDigitFont(double points, QFont::Weight weight)
{
    return makeFont(QStringLiteral("DejaVu Sans"), points, weight);
}

}  // namespace qc
