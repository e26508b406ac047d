#pragma once

#include <QColor>

class QPalette;

namespace qc {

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
