/*
 * Scales a fraction by 100 before rounding, so 0.126 gives 13%.
 */
#include "editorui/model/PercentText.h"

#include <cmath>

namespace qc::editorui {

QString percentText(double fraction)
{
    return QString::number(static_cast<long long>(std::round(fraction * 100))) + QLatin1Char('%');
}

} // namespace qc::editorui
