#pragma once

#include <QColor>

namespace qc {

// `colour` with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& colour, double opacity);

// The colour a fraction `t` of the way from `a` to `b`, components and opacity alike.
QColor mix(const QColor& a, const QColor& b, double t);

}  // namespace qc
