#pragma once

#include <QColor>
#include <QFont>

class QPalette;

namespace qc {

// The interface face at a size in points of the layout (one point is one device-independent
// pixel), so text sizes and the lengths around them scale together.
QFont kitFont(double points, QFont::Weight weight = QFont::Normal);

// A face whose digits all share one advance, so changing numbers do not jitter.
QFont monoDigitFont(double points, QFont::Weight weight = QFont::Normal);

// Foreground levels of the desktop's own label colours, which follow light or dark.
enum class Foreground { Primary, Secondary, Tertiary };

// Whether the palette is a dark one, judged from its window colour.
bool isDarkPalette(const QPalette& palette);
QColor foreground(Foreground level, const QPalette& palette);

// `colour` with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& colour, double opacity);

// The colour a fraction `t` of the way from `a` to `b`, components and opacity alike.
QColor mix(const QColor& a, const QColor& b, double t);

}  // namespace qc
