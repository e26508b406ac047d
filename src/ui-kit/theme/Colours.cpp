#include "ui-kit/theme/Colours.h"

#include <QPalette>

namespace qc {

// Qt 6.4 has no colour-scheme hint (it arrived in 6.5), so light or dark is read from the
// lightness of the palette's window colour.
bool isDarkPalette(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

QColor foreground(Foreground level, const QPalette& palette)
{
    const bool dark = isDarkPalette(palette);
    const QColor base = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    double opacity = 0.85;
    switch (level) {
    case Foreground::Primary: opacity = 0.85; break;
    case Foreground::Secondary: opacity = dark ? 0.55 : 0.5; break;
    case Foreground::Tertiary: opacity = dark ? 0.25 : 0.26; break;
    }
    return withOpacity(base, opacity);
}

QColor withOpacity(const QColor& colour, double opacity)
{
    QColor c = colour;
    c.setAlphaF(float(colour.alphaF() * opacity));
    return c;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    const auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

}  // namespace qc
