#pragma once

// The percentile of measured values, taken between the two nearest ranks (the 0.5 of an even
// count is the mean of the middle two); NaN for no values. Shared by the tests and benchmarks
// that report medians and 95th percentiles.

#include <algorithm>
#include <cmath>
#include <vector>

namespace qc::test {

inline double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const double at = fraction * double(values.size() - 1);
    const auto below = std::size_t(std::floor(at));
    const auto above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

} // namespace qc::test
