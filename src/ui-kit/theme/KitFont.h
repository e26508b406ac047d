#pragma once

#include <QFont>

namespace qc {

// The interface face at a size in points of the layout (one point is one device-independent
// pixel), so text sizes and the lengths around them scale together.
QFont kitFont(double points, QFont::Weight weight = QFont::Normal);

// A face whose digits all share one advance, so changing numbers do not jitter.
QFont monoDigitFont(double points, QFont::Weight weight = QFont::Normal);

}  // namespace qc
