/*
 * Collects inclusive index ranges, then sorts, merges and numbers them so that a sparse set of
 * samples maps to consecutive slots. Offsets are valid after seal, which has to run between the
 * last add and the first look-up. The binary search here is the slow path of slot and refreshes
 * the calling thread's hint when it finds a range.
 */
#include "zoom/camera/SampleStretches.h"

#include <algorithm>

namespace qc {

void SampleStretches::add(std::size_t first, std::size_t last)
{
    if (last >= first)
        ranges_.push_back({first, last, 0});
}

void SampleStretches::seal()
{
    std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    for (const Range& r : ranges_) {
        if (!merged.empty() && r.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, r.last);
        else
            merged.push_back(r);
    }
    size_ = 0;
    for (Range& r : merged) {
        // Slots run on from range to range: [2, 9] takes slots 0 to 7, so a following [20, 22]
        // starts at 8 and sample 21 maps to 9.
        r.offset = size_;
        size_ += r.last - r.first + 1;
    }
    ranges_ = std::move(merged);
}

thread_local std::size_t SampleStretches::recent_ = 0;

std::size_t SampleStretches::search(std::size_t k) const
{
    const auto after = std::upper_bound(ranges_.begin(), ranges_.end(), k,
                                        [](std::size_t value, const Range& r) { return value < r.first; });
    if (after == ranges_.begin() || (after - 1)->last < k)
        return npos;
    const auto found = static_cast<std::size_t>(after - 1 - ranges_.begin());
    recent_ = found;
    return ranges_[found].offset + (k - ranges_[found].first);
}

} // namespace qc
