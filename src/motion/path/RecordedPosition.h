#pragma once

#include "model/pointer/CursorSample.h"
#include "motion/path/PathPoint.h"

#include <algorithm>
#include <span>

namespace qc {

// The recorded position at t, given i, the last sample at or before t (or 0 before the
// first): linear towards the next sample, the sample itself at or after the last one.
inline PathPoint recordedPosition(std::span<const CursorSample> samples, std::size_t i, double t)
{
    const auto& s = samples[i];
    if (i + 1 < samples.size() && s.t < t) {
        const auto& next = samples[i + 1];
        const double f = (t - s.t) / std::max(next.t - s.t, 0.000001);
        return {s.x + (next.x - s.x) * f, s.y + (next.y - s.y) * f};
    }
    return {s.x, s.y};
}

} // namespace qc
