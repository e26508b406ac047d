/*
 * Turns a list of possibly overlapping open intervals into sorted bounds with two precomputed
 * answers each, one for the bound itself and one for the gap after it. The constructor does the
 * whole sweep, so a look-up is one binary search plus a read from one of the two parallel answer
 * arrays.
 */
#include "zoom/camera/CutIndex.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qc {

CutIndex::CutIndex(const std::vector<Camera::Span>& spans)
{
    std::vector<std::pair<double, int>> starts, ends;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Written as a negation so that a NaN bound is skipped along with empty and reversed
        // spans; the stored indices still count places in the caller's list.
        if (!(spans[i].start < spans[i].end))
            continue;
        starts.emplace_back(spans[i].start, static_cast<int>(i));
        ends.emplace_back(spans[i].end, static_cast<int>(i));
        bounds_.push_back(spans[i].start);
        bounds_.push_back(spans[i].end);
    }
    std::sort(bounds_.begin(), bounds_.end());
    bounds_.erase(std::unique(bounds_.begin(), bounds_.end()), bounds_.end());
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());

    // Sweep the bounds keeping the spans open at each, ordered by their place in the list.
    std::set<int> open;
    std::size_t s = 0, e = 0;
    for (double bound : bounds_) {
        // Ends close before the answer at a bound is taken and starts open after it, which keeps
        // both ends exclusive: with spans (1, 3) and (3, 5), time 3 gives -1, 2 gives 0 and 4
        // gives 1.
        while (e < ends.size() && ends[e].first == bound)
            open.erase(ends[e++].second);
        atBound_.push_back(open.empty() ? -1 : *open.begin());
        while (s < starts.size() && starts[s].first == bound)
            open.insert(starts[s++].second);
        after_.push_back(open.empty() ? -1 : *open.begin());
    }
}

int CutIndex::at(double t) const
{
    const auto above = std::upper_bound(bounds_.begin(), bounds_.end(), t);
    if (above == bounds_.begin())
        return -1; // before every span, or NaN
    const auto m = static_cast<std::size_t>(above - bounds_.begin() - 1);
    return bounds_[m] == t ? atBound_[m] : after_[m];
}

} // namespace qc
