/*
 * Measures the pointer's path between two moments. The constructor checks the time order once and
 * inside() relies on that answer to find its bounds by halving, so the samples, which are only
 * viewed, must stay alive and unchanged while the object is in use.
 */
#include "agent/insight/PointerPath.h"

#include <algorithm>
#include <cmath>

namespace qc::agent {

PointerPath::PointerPath(std::span<const CursorSample> samples)
    : samples_(samples),
      ordered_(std::is_sorted(samples.begin(), samples.end(),
                              [](const CursorSample& a, const CursorSample& b) { return a.t < b.t; }))
{
}

PointerPath::Stretch PointerPath::inside(double start, double end) const
{
    auto first = samples_.begin();
    auto last = samples_.end();
    if (ordered_) {
        // Samples exactly at `start` or `end` fall outside these bounds, matching the strict test
        // in the loop, which does all the filtering when the record is out of order.
        first = std::upper_bound(samples_.begin(), samples_.end(), start,
                                 [](double t, const CursorSample& s) { return t < s.t; });
        last = std::lower_bound(first, samples_.end(), end, [](const CursorSample& s, double t) { return s.t < t; });
    }
    Stretch stretch;
    const CursorSample* previous = nullptr;
    for (auto it = first; it != last; ++it) {
        if (!(it->t > start && it->t < end))
            continue;
        ++stretch.samples;
        if (previous)
            stretch.length += std::hypot(it->x - previous->x, it->y - previous->y);
        previous = &*it;
    }
    return stretch;
}

} // namespace qc::agent
