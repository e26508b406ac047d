/*
 * Runs the builder's stages over the edits, then answers time lookups in both directions by binary
 * search. The constructor fills the slices and indexForSearch copies their starts into two sorted
 * arrays. A position found in those arrays is used directly as a slice index, so the index has to
 * be rebuilt whenever the slices change.
 */
#include "model/timemap/TimeMap.h"

#include "model/timemap/TimeMapBuilder.h"

#include <algorithm>
#include <cmath>

namespace qc {

TimeMap::TimeMap() : TimeMap(0, {}, {}, std::nullopt, {}, {}) {}

TimeMap::TimeMap(double sourceDuration,
                 std::span<const TypingEdit> edits,
                 std::span<const double> keys,
                 std::optional<std::span<const KeyKind>> kinds,
                 std::span<const CutEdit> cuts,
                 std::span<const FrameHold> holds)
{
    // The builder writes straight into this map, and the stages depend on their order:
    // compressTyping reads the keys that orderKeys set up, and addTail starts where compressTyping
    // stopped.
    TimeMapBuilder builder(*this, sourceDuration);
    builder.orderKeys(keys, kinds);
    builder.compressTyping(edits);
    builder.addTail();
    builder.mergeCuts(cuts);
    builder.placeHolds(holds);
    builder.removeCuts();
    builder.listHolds();
    builder.limitHalves();
    if (slices_.capacity() > 2 * slices_.size())
        slices_.shrink_to_fit();
    indexForSearch();
}

void TimeMap::indexForSearch()
{
    srcKeys_.resize(slices_.size());
    outKeys_.resize(slices_.size());
    double highest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        // The search needs ascending keys, so starts of 5, 3 and 8 are stored as 5, 5 and 8.
        highest = std::max(highest, slices_[i].src);
        srcKeys_[i] = highest;
        outKeys_[i] = slices_[i].out;
    }
}

double TimeMap::output(double at) const
{
    if (slices_.empty() || std::isnan(at))
        return 0;
    const auto after = std::upper_bound(srcKeys_.begin(), srcKeys_.end(), at);
    if (after == srcKeys_.begin())
        return 0;
    const Slice& slice = slices_[static_cast<std::size_t>(after - srcKeys_.begin()) - 1];
    // A recording time that lands on a frame-hold still maps to the still's end: out 4 and dur 2
    // give 6. Any other still answers with its start.
    if (slice.frame)
        return slice.out + slice.dur;
    // A time past the end of the slice, such as one inside a cut, stays at that end: with src 10,
    // out 4 and dur 2, second 13 maps to 6.
    return slice.out + std::min(at - slice.src, slice.hold ? 0.0 : slice.dur);
}

double TimeMap::source(double at) const
{
    if (slices_.empty())
        return std::isnan(at) ? 0 : at;
    if (std::isnan(at))
        return slices_.front().src;
    const auto after = std::upper_bound(outKeys_.begin(), outKeys_.end(), at);
    if (after == outKeys_.begin())
        return slices_.front().src;
    const Slice& slice = slices_[static_cast<std::size_t>(after - outKeys_.begin()) - 1];
    return slice.src + std::min(std::max(at - slice.out, 0.0), slice.hold ? 0.0 : slice.dur);
}

} // namespace qc
