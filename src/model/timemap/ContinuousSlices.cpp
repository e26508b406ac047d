/*
 * Replaces the many short slices of a sped-up typing stretch with one continuous run, or two runs
 * with a single jump between them. Slices are first split at the span bounds; neighbouring pieces
 * in one span with no cut between them then form a stretch, which keeps its output start and total
 * length while `cutAfter` chooses where the jump falls. Pieces outside the spans pass through
 * unchanged.
 */
#include "model/timemap/TimeMap.h"
#include "model/timemap/TimeMapBuilder.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

constexpr double kShortestPlay = TimeMapBuilder::kShortestPlay;
constexpr double kSamePoint = TimeMapBuilder::kSamePoint;

double endOf(const TimeMap::Slice& slice)
{
    // A still's `dur` is output time only; it takes up no source time.
    return slice.hold ? slice.src : slice.src + slice.dur;
}

// Where a piece is asked whether it lies in sped-up typing. A still stands for the moment just
// before its frame.
double probeOf(const TimeMap::Slice& slice)
{
    return slice.hold ? slice.src - kShortestPlay : slice.src + slice.dur / 2;
}

} // namespace

std::vector<TimeMap::Slice> TimeMap::continuousSlices(const CutAfter& cutAfter) const
{
    if (typingSpans_.empty())
        return slices_;

    std::vector<double> bounds;
    bounds.reserve(typingSpans_.size() * 2);
    for (const auto& span : typingSpans_) {
        bounds.push_back(span.lower);
        bounds.push_back(span.upper);
    }
    std::sort(bounds.begin(), bounds.end());

    std::vector<Slice> pieces;
    pieces.reserve(slices_.size() + bounds.size());
    for (const auto& slice : slices_) {
        if (slice.hold) {
            pieces.push_back(slice);
            continue;
        }
        const double s = slice.src;
        const double e = slice.src + slice.dur;
        double from = s;
        double out = slice.out;
        // Bounds within `kSamePoint` of either end are skipped, so no sliver is split off. A slice
        // 2 to 6 at output 10 with a span 3 to 5 gives pieces at 2, 3 and 5, with outputs 10, 11
        // and 13.
        for (auto bound = std::upper_bound(bounds.begin(), bounds.end(), s + kSamePoint);
             bound != bounds.end() && *bound < e - kSamePoint; ++bound) {
            if (!(*bound > from))
                continue; // a bound listed twice
            pieces.push_back({from, out, *bound - from, false, false});
            out += *bound - from;
            from = *bound;
        }
        pieces.push_back({from, out, e - from, false, false});
    }

    auto spanHolding = [this](double probe) -> const Range* {
        auto after = std::upper_bound(typingSpans_.begin(), typingSpans_.end(), probe,
                                      [](double value, const Range& span) { return value < span.lower; });
        const Range* found = nullptr;
        // Walks back over neighbouring spans that also hold the probe, so the earliest of them is
        // returned.
        while (after != typingSpans_.begin() && std::prev(after)->contains(probe))
            found = &*--after;
        return found;
    };
    auto cutBetween = [this](double from, double to) {
        const auto candidate = std::lower_bound(cuts_.begin(), cuts_.end(), from - kSamePoint,
                                                [](const Range& range, double value) { return range.lower < value; });
        // The cuts are sorted and apart, so if the first one from here ends too late, so do the
        // rest.
        return candidate != cuts_.end() && candidate->upper <= to + kSamePoint;
    };

    std::vector<Slice> result;
    result.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size();) {
        const Range* span = spanHolding(probeOf(pieces[i]));
        if (!span) {
            result.push_back(pieces[i++]);
            continue;
        }
        std::size_t last = i;
        while (last + 1 < pieces.size() && span->contains(probeOf(pieces[last + 1]))
               && !cutBetween(endOf(pieces[last]), pieces[last + 1].src))
            ++last;

        const double start = pieces[i].src;
        const double t = pieces[i].out;
        // Stills count as well: their time is filled with playing material, so later slices keep
        // their output times.
        double length = 0;
        for (std::size_t k = i; k <= last; ++k)
            length += pieces[k].dur;
        double end = endOf(pieces[last]);
        // Source skipped after the last piece still belongs to the stretch, up to the span's end
        // or the next piece, unless a cut removed it.
        if (last + 1 < pieces.size() && !cutBetween(end, pieces[last + 1].src))
            end = std::max(end, std::min(pieces[last + 1].src, span->upper));

        if (end - start <= length + kShortestPlay) {
            result.push_back({start, t, length, false, false});
        } else {
            double u = cutAfter ? cutAfter(start, end, length) : length;
            // The first run plays `u` seconds from the start and the second ends exactly at `end`.
            // With start 10, end 16, length 4 and u 1, 10 to 11 plays, then 13 to 16.
            u = std::isnan(u) ? length : std::clamp(u, 0.0, length);
            // A sliver on either side of the jump goes to the other side, so that the voice
            // still covers every output moment of the stretch.
            if (u <= kShortestPlay)
                u = 0;
            else if (length - u <= kShortestPlay)
                u = length;
            if (u > 0)
                result.push_back({start, t, u, false, false});
            if (length - u > 0)
                result.push_back({end - (length - u), t + u, length - u, false, false});
        }
        i = last + 1;
    }
    return result;
}

} // namespace qc
