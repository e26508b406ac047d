/*
 * Rounds by scaling: 12.346 at 2 decimals becomes 1234.6, 1235, then 12.35; non-finite input gives
 * 0.
 */
#include "agent/recordings/Rounding.h"

#include <cmath>

namespace qc::agent {

double rounded(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace qc::agent
