#pragma once

#include <algorithm>

namespace qc {

// The cubic ease-in-out of every pointer move and loop: 4p³ below one half, 1 − (2 − 2p)³ / 2
// from there, after clamping p to 0...1. A NaN progress counts as 0.
inline double easeInOut(double p)
{
    if (!(p > 0))
        return 0;
    p = std::min(p, 1.0);
    if (p < 0.5)
        return 4 * p * p * p;
    const double q = 2 - 2 * p;
    return 1 - q * q * q / 2;
}

} // namespace qc
