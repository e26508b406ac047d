/*
 * Derives new colours for painting: withOpacity scales the alpha a colour already has, and mix
 * blends channel by channel.
 */
#include "ui-kit/theme/Colours.h"

namespace qc {

QColor withOpacity(const QColor& colour, double opacity)
{
    QColor c = colour;
    c.setAlphaF(float(colour.alphaF() * opacity));
    return c;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // With t = 0.25, components 0.2 and 0.6 give 0.3.
    const auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                            lerp(a.alphaF(), b.alphaF()));
}

}  // namespace qc
