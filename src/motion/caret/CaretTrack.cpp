/*
 * Turns caret observations and key presses into a time-ordered list of caret entries, then answers
 * where the caret is at a given moment. The constructor does the heavy work once: it dates
 * observations to presses, gives each line one height on the screen, drops strays and fills in
 * presses that have no observation. The steps after smoothLines() compare y values for exact
 * equality, which works because that step gives a whole group the same value. state() takes the
 * last entry at or before the time; for a field entry it estimates the caret from the keys pressed
 * since the field appeared.
 */
#include "motion/caret/CaretTrack.h"

#include "motion/path/Search.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace qc {
namespace {

// The building state: the entries with what the steps after their making need to know.
struct Draft {
    CaretTrack::Entry entry;
    double height = 0; // the caret's height; 0 for field entries

    // Entries made by filled() have no field, so they count as carets too.
    bool isCaret() const { return !entry.field; }
    bool typedCaret() const { return isCaret() && entry.typed; }
};

// The key presses in time order with their steps, and the range sums the filling steps ask for.
struct Keys {
    // times, kinds and steps hold one element per press; stepSum and zeroCount hold one more, with
    // a leading 0. Steps 1, 1, -1 give the sums 0, 1, 2, 1.
    std::vector<double> times;
    std::vector<std::optional<KeyKind>> kinds;
    std::vector<int> steps;
    std::vector<std::int64_t> stepSum;   // stepSum[i] = steps[0] + ... + steps[i - 1]
    std::vector<std::size_t> zeroCount; // zero steps among the first i

    // Index of the last press at or before t, or none.
    std::optional<std::size_t> lastAtOrBefore(double t) const
    {
        const auto after = std::upper_bound(times.begin(), times.end(), t);
        if (after == times.begin())
            return std::nullopt;
        return static_cast<std::size_t>(after - times.begin()) - 1;
    }
    // The press an entry at time t is dated to exactly: the last press at t, when one is at t.
    std::optional<std::size_t> datedTo(double t) const
    {
        // Exact comparison works because datedEntries() and the filling steps copy the press's own
        // time into the entry.
        const auto k = lastAtOrBefore(t);
        if (k && times[*k] == t)
            return k;
        return std::nullopt;
    }
    // Sum of the steps of presses from ... to (inclusive), and whether none of them is 0.
    std::int64_t sum(std::size_t from, std::size_t to) const { return stepSum[to + 1] - stepSum[from]; }
    // A 0 step marks a press that moves the caret by an unknown amount, so a range holding one
    // cannot be used to space characters. Both ends are included, and to must be the index of a
    // press.
    bool noneZero(std::size_t from, std::size_t to) const { return zeroCount[to + 1] == zeroCount[from]; }
};

// The caret's move in characters for one press. A press of unknown kind counts as one typed
// character.
int stepOf(std::optional<KeyKind> kind)
{
    if (!kind)
        return 1;
    switch (*kind) {
    case KeyKind::character:
    case KeyKind::space:
        return 1;
    case KeyKind::deleteKey:
        return -1;
    case KeyKind::navigation:
    case KeyKind::returnKey:
        return 0;
    }
    return 1;
}

Keys sortedKeys(std::span<const double> keys, std::optional<std::span<const KeyKind>> kinds)
{
    // Kinds are matched to keys by position, so a list of another length is ignored as a whole.
    const bool withKinds = kinds && kinds->size() == keys.size();
    // Indices are sorted rather than times, so that each press can still find its kind. Times that
    // are not finite are left out, which also keeps the comparison valid.
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (std::isfinite(keys[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    Keys out;
    out.stepSum.push_back(0);
    out.zeroCount.push_back(0);
    for (const std::size_t i : order) {
        out.times.push_back(keys[i]);
        out.kinds.push_back(withKinds ? std::optional<KeyKind>((*kinds)[i]) : std::nullopt);
        out.steps.push_back(stepOf(out.kinds.back()));
        out.stepSum.push_back(out.stepSum.back() + out.steps.back());
        out.zeroCount.push_back(out.zeroCount.back() + (out.steps.back() == 0 ? 1 : 0));
    }
    return out;
}

// The element at position count / 2 of a growing group's sorted values.
class RunningMedian {
public:
    void add(double v)
    {
        // Invariant after each add: lower_ holds count / 2 values and upper_ the rest, with no
        // value in lower_ above one in upper_. The top of upper_ is then the wanted element: 1, 2,
        // 3, 4 give 3.
        if (upper_.empty() || v >= upper_.top())
            upper_.push(v);
        else
            lower_.push(v);
        const std::size_t count = lower_.size() + upper_.size();
        while (lower_.size() > count / 2) {
            upper_.push(lower_.top());
            lower_.pop();
        }
        while (lower_.size() < count / 2) {
            lower_.push(upper_.top());
            upper_.pop();
        }
    }
    // Needs at least one value since the last clear(), as an empty queue has no top.
    double median() const { return upper_.top(); }
    void clear()
    {
        lower_ = {};
        upper_ = {};
    }

private:
    std::priority_queue<double> lower_;                                            // the smaller half
    std::priority_queue<double, std::vector<double>, std::greater<double>> upper_; // the rest
};

std::vector<Draft> datedEntries(std::span<const CaretSample> samples, const Keys& keys, bool withKinds)
{
    std::vector<CaretSample> kept;
    for (const auto& s : samples) {
        if (!std::isfinite(s.t))
            continue;
        // A sample that is not exact is a text field, and must be under half the screen wide and
        // between 0.005 and 0.3 of it high. The comparison is negated as a whole so that a NaN
        // size is rejected too.
        if (!s.exact && !(s.w < 0.5 && s.h < 0.3 && s.h > 0.005))
            continue;
        // Positions may lie slightly off the screen; NaN fails this test as well.
        if (!(s.x > -0.05 && s.x < 1.05 && s.y > -0.05 && s.y < 1.05))
            continue;
        kept.push_back(s);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });

    std::vector<Draft> out;
    out.reserve(kept.size());
    for (const auto& s : kept) {
        Draft d;
        auto& e = d.entry;
        const auto k = keys.lastAtOrBefore(s.t);
        // A sample less than 0.3 s after a press is taken as that press's effect: with a press at
        // 5.0, a sample at 5.2 is dated 5.0, while one at 5.4 keeps its time. The entries stay in
        // time order, because a sample never moves to before a press that an earlier sample
        // precedes.
        if (k && s.t - keys.times[*k] < 0.3) {
            e.t = keys.times[*k];
            // An unknown kind is an empty optional, which differs from navigation, so such a press
            // counts as typing.
            e.typed = keys.kinds[*k] != KeyKind(KeyKind::navigation);
        } else {
            e.t = s.t;
            // With no press close by, the sample counts as typed only when there are no kinds to
            // tell otherwise.
            e.typed = !withKinds;
        }
        if (s.exact) {
            e.point = {s.x + s.w / 2, s.y + s.h / 2};
            e.fieldStart = e.t;
            d.height = s.h;
        } else {
            e.point = {s.x, s.y + s.h / 2};
            e.field = CaretTrack::Field{s.x, s.y, s.w, s.h};
            e.fieldStart = e.t;
            // Samples in a row whose field has the same corner share the first one's start, so
            // state() keeps counting keys from when the field appeared. A caret or another field
            // in between starts the count afresh.
            if (!out.empty() && out.back().entry.field) {
                const auto& f = *out.back().entry.field;
                if (std::abs(f.x - s.x) <= 0.002 && std::abs(f.y - s.y) <= 0.002)
                    e.fieldStart = out.back().entry.fieldStart;
            }
        }
        out.push_back(d);
    }
    return out;
}

// Gives each group of caret entries on one line the group's median y.
void smoothLines(std::vector<Draft>& entries)
{
    RunningMedian median;
    std::size_t groupStart = 0;
    bool open = false;
    // Writes the median to the open group, up to but not including end, and empties it for the
    // next one. It does nothing when no group is open, so it may be called twice.
    const auto close = [&](std::size_t end) {
        if (!open)
            return;
        const double y = median.median();
        for (std::size_t i = groupStart; i < end; ++i)
            entries[i].entry.point.y = y;
        median.clear();
        open = false;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& d = entries[i];
        if (!d.isCaret()) {
            close(i);
            continue;
        }
        if (open) {
            // The tolerance follows the taller of the group's first caret and this one. For
            // heights of 0.02 it is 0.014: with the median at 0.500, a caret at 0.512 joins and
            // one at 0.516 opens a new group.
            const double limit = 0.7 * std::max({entries[groupStart].height, d.height, 0.008});
            if (std::abs(d.entry.point.y - median.median()) <= limit) {
                median.add(d.entry.point.y);
                continue;
            }
            close(i);
        }
        open = true;
        groupStart = i;
        median.add(d.entry.point.y);
    }
    // The last group has no following entry to close it.
    close(entries.size());
}

// Drops a caret that briefly shows on another line while the typing goes on on one line.
std::vector<Draft> withoutStrayLines(const std::vector<Draft>& entries, const Keys& keys)
{
    std::vector<Draft> out;
    out.reserve(entries.size());
    std::size_t i = 0;
    while (i < entries.size()) {
        // Entries i up to end form one stretch: carets with the same y, or a single field entry.
        std::size_t end = i + 1;
        if (entries[i].isCaret())
            while (end < entries.size() && entries[end].isCaret() && entries[end].entry.point.y == entries[i].entry.point.y)
                ++end;
        bool drop = false;
        // Only a stretch with typed carets of one common line on both sides can be a stray, and
        // each of its own entries must be typed as well. A stretch at the start or end of the list
        // stays.
        if (i > 0 && end < entries.size()) {
            const auto& before = entries[i - 1];
            const auto& after = entries[end];
            drop = before.typedCaret() && after.typedCaret() && before.entry.point.y == after.entry.point.y;
            for (std::size_t r = i; drop && r < end; ++r)
                drop = entries[r].typedCaret();
            if (drop) {
                // The presses after the last one at or before `before`, through the last one at
                // or before `after`.
                const auto kb = keys.lastAtOrBefore(before.entry.t);
                const auto ka = keys.lastAtOrBefore(after.entry.t);
                const std::size_t from = kb ? *kb + 1 : 0;
                // A Return or a navigation press in between explains a real change of line, so the
                // stretch is then kept. When no press falls in the range, the drop stands.
                if (ka && *ka >= from)
                    drop = keys.noneZero(from, *ka);
            }
        }
        if (!drop)
            out.insert(out.end(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                       entries.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
    return out;
}

// Keeps a caret dated to a Return press only when it went down by about one line.
std::vector<Draft> withoutStrayReturns(const std::vector<Draft>& entries, const Keys& keys)
{
    std::vector<Draft> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            // The comparison is with the entry before it in the input, whether or not that one was
            // kept; the first entry has none and stays.
            const auto k = keys.datedTo(entries[i].entry.t);
            if (k && keys.kinds[*k] == KeyKind(KeyKind::returnKey)) {
                const double down = entries[i].entry.point.y - entries[i - 1].entry.point.y;
                // Going from y 0.40 to 0.42 passes; staying level, going up, or jumping to 0.50
                // does not.
                if (!(down >= 0.006 && down <= 0.05))
                    continue;
            }
        }
        out.push_back(entries[i]);
    }
    return out;
}

// An estimated caret. It is marked typed and has no field, so the later filling steps treat it
// like an observed one.
Draft filled(double t, double x, double y)
{
    Draft d;
    d.entry.t = t;
    d.entry.point = {x, y};
    d.entry.typed = true;
    d.entry.fieldStart = t;
    return d;
}

bool sameLineCarets(const Draft& a, const Draft& b)
{
    return a.isCaret() && b.isCaret() && a.entry.point.y == b.entry.point.y;
}

// One entry per press between two observed carets of one line, spaced by the presses' steps.
std::vector<Draft> filledBetween(const std::vector<Draft>& entries, const Keys& keys)
{
    std::vector<Draft> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.push_back(entries[i]);
        if (i + 1 == entries.size())
            break;
        const auto& a = entries[i];
        const auto& b = entries[i + 1];
        if (!(a.typedCaret() && b.typedCaret() && a.entry.point.y == b.entry.point.y))
            continue;
        const auto k1 = keys.datedTo(a.entry.t);
        const auto k2 = keys.datedTo(b.entry.t);
        // At least one press must lie strictly between the two. The sum is on the right because
        // the indices are unsigned and a subtraction could wrap.
        if (!k1 || !k2 || *k2 < *k1 + 2)
            continue;
        const double d = static_cast<double>(keys.sum(*k1 + 1, *k2));
        const double dx = b.entry.point.x - a.entry.point.x;
        // The caret must have moved the way the presses say, right for a net gain of characters
        // and left for a net loss. A net of 0 gives no spacing and would divide by zero.
        if (!keys.noneZero(*k1 + 1, *k2) || d == 0 || !(dx * d > 0))
            continue;
        // With carets at x 0.10 and 0.13 and three characters typed after the first, the two
        // presses in between get 0.11 and 0.12.
        for (std::size_t k = *k1 + 1; k < *k2; ++k)
            out.push_back(filled(keys.times[k], a.entry.point.x + dx * static_cast<double>(keys.sum(*k1 + 1, k)) / d,
                                 a.entry.point.y));
    }
    return out;
}

// Carets of the presses that led up to an observed caret, at the pace of the line.
std::vector<Draft> filledBackwards(const std::vector<Draft>& entries, const Keys& keys)
{
    std::vector<Draft> out;
    out.reserve(entries.size());
    std::vector<Draft> before;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        before.clear();
        const auto k = e.typedCaret() ? keys.datedTo(e.entry.t) : std::nullopt;
        const Draft* previous = i > 0 ? &entries[i - 1] : nullptr;
        // A caret on the same line less than 1.5 s earlier already shows where the typing came
        // from, so nothing is added.
        const bool covered = previous && sameLineCarets(*previous, e) && e.entry.t - previous->entry.t < 1.5;
        if (k && !covered) {
            // The pace comes from the first later caret on this line within the next eight
            // entries. The break at the end of the body stops there even when that caret gives no
            // usable pace.
            for (std::size_t n = i + 1; n < entries.size() && n <= i + 8; ++n) {
                const auto& later = entries[n];
                if (!sameLineCarets(later, e) || !(later.entry.t > e.entry.t))
                    continue;
                const auto k2 = keys.lastAtOrBefore(later.entry.t);
                if (k2 && *k2 > *k && keys.noneZero(*k + 1, *k2) && keys.sum(*k + 1, *k2) != 0) {
                    // Screen widths per character: from 0.30 to 0.33 over three characters is
                    // 0.01. Zero, negative or very wide results are not believed.
                    const double pace = (later.entry.point.x - e.entry.point.x) / static_cast<double>(keys.sum(*k + 1, *k2));
                    if (pace > 0 && pace < 0.02) {
                        std::int64_t c = 0;
                        // Undoes press j to get the caret after press j - 1. At pace 0.01 from x
                        // 0.30, two typed characters give 0.29 and then 0.28. A pause of 1.5 s or
                        // a 0 step ends the walk, and stopping at j = 1 keeps j - 1 from wrapping.
                        for (std::size_t j = *k; j >= 1; --j) {
                            if (!(keys.times[j] - keys.times[j - 1] < 1.5) || keys.steps[j] == 0)
                                break;
                            // Estimates stay later than the previous entry, which keeps the list
                            // in time order and leaves observations untouched.
                            if (previous && !(keys.times[j - 1] > previous->entry.t))
                                break;
                            c += keys.steps[j];
                            before.push_back(filled(keys.times[j - 1], e.entry.point.x - pace * static_cast<double>(c),
                                                    e.entry.point.y));
                        }
                    }
                }
                break;
            }
        }
        // The walk went from late to early, so the estimates go in reversed.
        out.insert(out.end(), before.rbegin(), before.rend());
        out.push_back(e);
    }
    return out;
}

// Carets of the presses that followed an observed caret, until the next observation.
std::vector<Draft> filledForwards(const std::vector<Draft>& entries, const Keys& keys, double maxCharWidth)
{
    std::vector<Draft> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        out.push_back(e);
        const auto k = e.typedCaret() ? keys.datedTo(e.entry.t) : std::nullopt;
        const Draft* next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
        // A caret on the same line within 1.5 s needs no estimates before it; filledBetween() has
        // had its chance at that stretch.
        if (!k || (next && sameLineCarets(*next, e) && next->entry.t - e.entry.t < 1.5))
            continue;
        // Used when no earlier caret on this line gives a believable pace.
        double pace = maxCharWidth;
        // The mirror image of the search in filledBackwards(): only the nearest earlier caret on
        // this line is tried. Limiting back to i keeps the index from wrapping.
        for (std::size_t back = 1; back <= 8 && back <= i; ++back) {
            const auto& earlier = entries[i - back];
            if (!sameLineCarets(earlier, e) || !(earlier.entry.t < e.entry.t))
                continue;
            const auto k2 = keys.lastAtOrBefore(earlier.entry.t);
            // Without a press at or before the earlier caret, the sum starts at the very first
            // press.
            const std::size_t from = k2 ? *k2 + 1 : 0;
            if ((!k2 || *k2 < *k) && keys.noneZero(from, *k) && keys.sum(from, *k) != 0) {
                const double p = (e.entry.point.x - earlier.entry.point.x) / static_cast<double>(keys.sum(from, *k));
                if (p > 0 && p < 0.02)
                    pace = p;
            }
            break;
        }
        std::int64_t c = 0;
        // Each press adds its step to the observed position: at pace 0.01 from x 0.50, two
        // characters and a delete give 0.51, 0.52 and 0.51. The walk ends at a long pause or a 0
        // step.
        for (std::size_t j = *k + 1; j < keys.times.size(); ++j) {
            if (keys.times[j] - keys.times[j - 1] >= 1.5 || keys.steps[j] == 0)
                break;
            // From the next entry's time on, that entry takes over, so an estimate must come
            // strictly before it.
            if (next && !(keys.times[j] < next->entry.t))
                break;
            // An estimate reaches at most 60 characters ahead. The count is net, so deletes make
            // room for further presses.
            if (c > 59)
                break;
            c += keys.steps[j];
            out.push_back(filled(keys.times[j], e.entry.point.x + pace * static_cast<double>(c), e.entry.point.y));
        }
    }
    return out;
}

} // namespace

CaretTrack::CaretTrack(std::span<const CaretSample> samples, std::span<const double> keys,
                       std::optional<std::span<const KeyKind>> kinds, PathPoint screen,
                       std::span<const double> appSwitches)
{
    // A height of 1 or less is not used as a divisor. A screen of 1920 by 1080 gives
    // charPerHeight_ 0.18 and maxCharWidth_ of about 0.0036.
    const double aspect = screen.y <= 1 ? screen.x : screen.x / screen.y;
    charPerHeight_ = 0.32 / std::max(aspect, 0.1);
    maxCharWidth_ = 7 / std::max(screen.x, 1.0);
    // std::max returns its first argument when that is NaN, so the lower limits above do not catch
    // it; the value at the limit is put in here.
    if (std::isnan(charPerHeight_))
        charPerHeight_ = 0.32 / 0.1;
    if (std::isnan(maxCharWidth_))
        maxCharWidth_ = 7;

    const Keys sorted = sortedKeys(keys, kinds);
    const bool withKinds = kinds && kinds->size() == keys.size();
    // NaN has no place in an ordering, so it must be gone before the sort and the searches in
    // state().
    for (const double t : appSwitches)
        if (!std::isnan(t))
            appSwitches_.push_back(t);
    std::sort(appSwitches_.begin(), appSwitches_.end());

    // Smoothing comes first because the other steps recognise a line by equal y. Strays go before
    // any filling, since estimates would otherwise be spaced from them, and the later filling
    // steps also see the estimates of the earlier ones.
    auto drafts = datedEntries(samples, sorted, withKinds);
    smoothLines(drafts);
    drafts = withoutStrayLines(drafts, sorted);
    drafts = withoutStrayReturns(drafts, sorted);
    drafts = filledBetween(drafts, sorted);
    drafts = filledBackwards(drafts, sorted);
    drafts = filledForwards(drafts, sorted, maxCharWidth_);

    entries_.reserve(drafts.size());
    entryTimes_.reserve(drafts.size());
    for (auto& d : drafts) {
        entryTimes_.push_back(d.entry.t);
        entries_.push_back(std::move(d.entry));
    }
    keyTimes_ = sorted.times;
    keySteps_ = sorted.steps;
    // Both indexes are built from the finished lists, and state() passes the same lists along with
    // them, so neither list may change afterwards.
    entryIndex_ = TimeIndex(entryTimes_);
    keyIndex_ = TimeIndex(keyTimes_);
    prefix_ = sorted.stepSum;
    // Sparse table of the smallest prefix sum over 2^level consecutive prefixes.
    minPrefix_.push_back(prefix_);
    for (std::size_t width = 2; width <= prefix_.size(); width *= 2) {
        // This reference must not be used after the push_back below, which may move the rows.
        const auto& below = minPrefix_.back();
        // One element per window that fits; the loop's condition keeps this at 1 or more.
        std::vector<std::int64_t> level(prefix_.size() - width + 1);
        for (std::size_t i = 0; i < level.size(); ++i)
            level[i] = std::min(below[i], below[i + width / 2]);
        minPrefix_.push_back(std::move(level));
    }
}

// Needs from <= to, both valid prefix positions and both included. Two windows of the largest
// fitting power of two cover the range, and their overlap does no harm to a minimum: positions 2
// to 6 use the windows 2 to 5 and 3 to 6.
std::int64_t CaretTrack::smallestPrefix(std::size_t from, std::size_t to) const
{
    const std::size_t length = to - from + 1;
    std::size_t level = 0;
    while ((std::size_t{2} << level) <= length)
        ++level;
    const auto& row = minPrefix_[level];
    return std::min(row[from], row[to + 1 - (std::size_t{1} << level)]);
}

std::optional<CaretTrack::State> CaretTrack::state(double t) const
{
    if (std::isnan(t))
        return std::nullopt;
    const std::size_t seen = entryIndex_.countAtOrBefore(entryTimes_, t);
    if (seen == 0)
        return std::nullopt;
    const auto& e = entries_[seen - 1];
    if (!appSwitches_.empty()) {
        // Finds the first switch after the entry. If it has happened by t, the entry belongs to
        // what was in front before, so there is no caret to report. A switch at exactly the
        // entry's time does not cancel it.
        const std::size_t before = countAtOrBefore(appSwitches_, e.t);
        if (before < appSwitches_.size() && appSwitches_[before] <= t)
            return std::nullopt;
    }
    if (!e.field)
        return State{e.point, e.t, e.typed};
    // The presses after the last one at or before fieldStart − 0.15, through the last one at or
    // before t; their running count never drops below 0, which makes it the last prefix sum
    // less the smallest one of the range.
    const std::size_t from = keyIndex_.countAtOrBefore(keyTimes_, e.fieldStart - 0.15);
    // The range must not run backwards, as smallestPrefix() relies on that.
    const std::size_t to = std::max(from, keyIndex_.countAtOrBefore(keyTimes_, t));
    // Steps 1, -1, -1, 1 give the prefixes 0, 1, 0, -1, 0, so the count is 0 - (-1) = 1: the
    // delete in an empty field is not held against the next character.
    const auto count = static_cast<double>(prefix_[to] - smallestPrefix(from, to));
    const auto& f = *e.field;
    // The character width grows with the field's height up to the cap, and the caret stops at the
    // field's right edge however many keys are counted.
    const double character = std::min(maxCharWidth_, f.h * charPerHeight_);
    return State{{f.x + std::min(f.w, character * count), f.y + f.h / 2}, e.t, e.typed};
}

} // namespace qc
