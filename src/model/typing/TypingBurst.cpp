/*
 * Sorts the key times, splits them into runs at pauses longer than the gap, and keeps the runs
 * with enough keys.
 */
#include "model/typing/TypingBurst.h"

#include <algorithm>
#include <cmath>

namespace qc {

std::vector<TypingBurst> TypingBurst::detect(std::span<const double> keys, double gap, std::int64_t minKeys)
{
    std::vector<double> times;
    times.reserve(keys.size());
    for (const double t : keys)
        if (std::isfinite(t))
            times.push_back(t);
    std::sort(times.begin(), times.end());

    std::vector<TypingBurst> bursts;
    std::size_t first = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const bool runEnds = i + 1 == times.size() || times[i + 1] - times[i] > gap;
        if (!runEnds)
            continue;
        const auto count = static_cast<std::int64_t>(i - first + 1);
        // Keys at 2.0 and 2.3 give a section from 1.85 to 2.7; a first key at 0.1 starts it at 0.
        if (count >= minKeys)
            bursts.push_back({std::max(0.0, times[first] - 0.15), times[i] + 0.4, count});
        first = i + 1;
    }
    return bursts;
}

} // namespace qc
