#include "model/timemap/TimeMapBuilder.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

// Holds this short or shorter are not shown.
constexpr double kShortestHold = 0.01;
// A held picture shows the frame this long before the hold's point, so that it is a frame
// that was actually on screen before the picture stops.
constexpr double kHoldFrameLead = 0.01;

// Half the visible length of one cut's transition across its join; 0 for a transition that
// shows nothing moving.
double halfOf(const CutEdit& cut)
{
    switch (cut.transition) {
    case CutEdit::Transition::continuous:
    case CutEdit::Transition::slide:
    case CutEdit::Transition::appSwitch:
        return cut.transitionLength <= 0.2 ? 0.1 : std::min(cut.transitionLength, 1.5) / 2;
    default:
        return 0;
    }
}

} // namespace

void TimeMapBuilder::mergeCuts(std::span<const CutEdit> cuts)
{
    for (const auto& cut : cuts) {
        if (std::isnan(cut.start) || std::isnan(cut.end))
            continue;
        CutEdit safe = cut;
        safe.start = clampTime(cut.start);
        safe.end = clampTime(cut.end);
        if (std::isnan(safe.transitionLength))
            safe.transitionLength = 0.45;
        if (safe.start < safe.end)
            cutEdits_.push_back(safe);
    }
    cutsByStart_.resize(cutEdits_.size());
    for (std::size_t i = 0; i < cutsByStart_.size(); ++i)
        cutsByStart_[i] = i;
    std::stable_sort(cutsByStart_.begin(), cutsByStart_.end(),
                     [this](std::size_t a, std::size_t b) { return cutEdits_[a].start < cutEdits_[b].start; });

    auto& merged = map_.cuts_;
    for (const std::size_t i : cutsByStart_) {
        const auto& cut = cutEdits_[i];
        if (!merged.empty() && !(cut.start > merged.back().upper))
            merged.back().upper = std::max(merged.back().upper, cut.end);
        else
            merged.push_back({cut.start, cut.end});
    }
}

std::size_t TimeMapBuilder::firstCutFrom(double bound) const
{
    const auto& merged = map_.cuts_;
    return static_cast<std::size_t>(
        std::lower_bound(merged.begin(), merged.end(), bound,
                         [](const TimeMap::Range& range, double value) { return range.lower < value; })
        - merged.begin());
}

void TimeMapBuilder::placeHolds(std::span<const FrameHold> holds)
{
    struct Pending {
        double at;
        double length;
        Uuid id;
    };
    std::vector<Pending> pending;
    for (const auto& hold : holds) {
        if (!(hold.length > kShortestHold))
            continue;
        // A point that is not a number says no more than a missing one: the end.
        const double at = std::isnan(hold.at) ? -1 : clampTime(hold.at);
        pending.push_back({at, std::min(hold.length, kLongestSeconds), hold.id});
    }
    if (pending.empty())
        return;

    // Where the kept video ends: step back over every cut that reaches the end. The merged
    // cuts are sorted and apart, so one pass from the last is enough.
    double keptEnd = duration_;
    const auto& merged = map_.cuts_;
    for (auto range = merged.rbegin(); range != merged.rend(); ++range) {
        const double probe = keptEnd - kSamePoint;
        if (range->lower < probe && probe <= range->upper)
            keptEnd = range->lower;
    }
    for (auto& hold : pending)
        if (hold.at < 0)
            hold.at = keptEnd;
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });

    std::vector<TimeMap::Slice> placed;
    placed.reserve(map_.slices_.size() + pending.size() * 2);
    stillHolds_.clear();
    double out = 0;
    auto emitSlice = [&](const TimeMap::Slice& slice) {
        placed.push_back(slice);
        placed.back().out = out;
        out += slice.dur;
    };
    std::size_t next = 0;
    for (const auto& slice : map_.slices_) {
        if (slice.hold) {
            emitSlice(slice);
            continue;
        }
        const double s = slice.src;
        const double e = slice.src + slice.dur;
        double c = s;
        while (next < pending.size() && pending[next].at <= e + kShortestPlay) {
            const auto& hold = pending[next++];
            double p = std::max(c, std::min(e, hold.at));
            // The still shows the frame kHoldFrameLead before its point, but never one before
            // what already played. A point that close after the last one (the slice's start or
            // the previous hold's point) would leave a sliver of play whose every source time
            // lies at or before the still's frame, so output(at:) could never reach it: the
            // still goes at the last point instead, and the sliver plays after it.
            if (p - c <= kHoldFrameLead + kSamePoint)
                p = c;
            if (p - c > kShortestPlay)
                emitSlice({c, 0, p - c, false, false});
            emitSlice({std::max(s, p - kHoldFrameLead), 0, hold.length, true, true});
            stillHolds_.push_back({hold.id, p});
            c = p;
        }
        if (e - c > kShortestPlay)
            emitSlice({c, 0, e - c, false, false});
    }

    if (placed.empty()) {
        // Only slivers too short to play and no hold that landed: the map stays as it was
        // rather than losing its last slice.
        return;
    }
    map_.slices_ = std::move(placed);
    map_.outputDuration_ = out;
}

void TimeMapBuilder::recordJoin(double before, double after)
{
    const double from = before - kSamePoint;
    const double to = after + kSamePoint;

    // The caller's cuts that lie wholly inside the join, in the caller's order.
    std::vector<std::size_t> inside;
    auto it = std::lower_bound(cutsByStart_.begin(), cutsByStart_.end(), from,
                               [this](std::size_t i, double value) { return cutEdits_[i].start < value; });
    for (; it != cutsByStart_.end() && cutEdits_[*it].start <= to; ++it)
        if (cutEdits_[*it].end <= to)
            inside.push_back(*it);
    std::sort(inside.begin(), inside.end());

    bool anySlide = false;
    bool allHard = !inside.empty();
    bool appSwitchListed = false;
    double half = 0;
    for (const std::size_t i : inside) {
        const auto& cut = cutEdits_[i];
        anySlide = anySlide || cut.transition.showsBothShots();
        allHard = allHard && cut.transition == CutEdit::Transition::hard;
        if (cut.transition == CutEdit::Transition::appSwitch && !appSwitchListed) {
            map_.appSwitchJumps_.push_back({out_, cut.direction, cut.cursorLeads});
            appSwitchListed = true;
        }
        half = std::max(half, halfOf(cut));
    }
    if (anySlide)
        map_.slideJumps_.push_back(out_);
    if (allHard)
        map_.hardJumps_.push_back(out_);
    map_.cutJumps_.push_back({out_, before, after, half});
}

void TimeMapBuilder::removeCuts()
{
    const auto& merged = map_.cuts_;
    if (merged.empty())
        return;

    // The cut holding t (lower <= t < upper), if any.
    auto cutHolding = [&merged](double t) {
        const auto after = std::upper_bound(merged.begin(), merged.end(), t,
                                            [](double value, const TimeMap::Range& r) { return value < r.lower; });
        return after != merged.begin() && t < std::prev(after)->upper;
    };

    // The kept pieces are rebuilt into slices as they come; a join is recorded wherever a cut
    // lies between one piece and the next.
    struct Piece {
        double src;
        double dur;
        bool still;
        bool frame;
    };
    std::vector<TimeMap::Slice> rebuilt;
    rebuilt.reserve(map_.slices_.size() + merged.size());
    std::vector<StillHold> keptHolds;
    std::optional<Piece> previous;
    out_ = 0;
    auto take = [&](const Piece& piece, const StillHold* hold) {
        if (previous) {
            const double prevEnd = previous->src + (previous->still ? 0 : previous->dur);
            const std::size_t candidate = firstCutFrom(prevEnd - kSamePoint);
            if (candidate < merged.size() && merged[candidate].upper <= piece.src + kSamePoint)
                recordJoin(prevEnd, piece.src);
        }
        previous = piece;
        if (piece.still) {
            rebuilt.push_back({piece.src, out_, piece.dur, true, piece.frame});
            if (hold)
                keptHolds.push_back(*hold);
            out_ += piece.dur;
            return;
        }
        add(rebuilt, out_, piece.src, piece.dur);
    };

    std::size_t frameStill = 0;
    for (const auto& slice : map_.slices_) {
        if (slice.hold) {
            const StillHold* hold = slice.frame && frameStill < stillHolds_.size() ? &stillHolds_[frameStill++] : nullptr;
            double src = slice.src;
            if (cutHolding(src)) {
                // A hold placed where kept material resumes after a cut would otherwise show a
                // removed frame and vanish; it shows the first kept frame instead.
                if (!hold || cutHolding(hold->point))
                    continue;
                src = hold->point;
            }
            take({src, slice.dur, true, slice.frame}, hold);
            continue;
        }
        const double e = slice.src + slice.dur;
        double c = slice.src;
        // Cuts ending at or before the slice's start cannot overlap it; the uppers rise with the lowers.
        auto range = std::upper_bound(merged.begin(), merged.end(), c,
                                      [](double value, const TimeMap::Range& r) { return value < r.upper; });
        for (; range != merged.end() && range->lower < e; ++range) {
            if (!(c < range->upper))
                continue;
            if (c < range->lower)
                take({c, range->lower - c, false, false}, nullptr);
            c = std::max(c, range->upper);
        }
        if (e - c > kShortestPlay)
            take({c, e - c, false, false}, nullptr);
    }

    if (rebuilt.empty()) {
        // Everything was cut: a sliver of the first frame keeps the map usable.
        map_.slices_ = {{0, 0, 0.001, false, false}};
        stillHolds_.clear();
        map_.outputDuration_ = 0.001;
        return;
    }
    map_.slices_ = std::move(rebuilt);
    stillHolds_ = std::move(keptHolds);
    map_.outputDuration_ = out_;
}

void TimeMapBuilder::listHolds()
{
    std::size_t frameStill = 0;
    for (const auto& slice : map_.slices_) {
        if (slice.frame && frameStill < stillHolds_.size())
            map_.frameHolds_.push_back({slice.out, slice.dur, stillHolds_[frameStill++].id});
    }
}

void TimeMapBuilder::limitHalves()
{
    auto& jumps = map_.cutJumps_;
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        if (!(jumps[i].half > 0))
            continue;
        const double previous = i > 0 ? jumps[i - 1].out : 0;
        const double next = i + 1 < jumps.size() ? jumps[i + 1].out : map_.outputDuration_;
        jumps[i].half = std::min({jumps[i].half, (jumps[i].out - previous) / 2, (next - jumps[i].out) / 2});
    }
}

} // namespace qc
