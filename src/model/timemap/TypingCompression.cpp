/*
 * Turns typing edits into slices by shortening the pauses after key presses and dropping the time
 * spent on typos. orderKeys makes the keys searchable, compressTyping handles the sections from
 * left to right, and addTail plays what remains of the recording. Along the way out_ holds the
 * output length so far, and typingCursor_ passes the reached recording position to addTail. Each
 * new slice starts at out_, which keeps the output free of gaps.
 */
#include "model/timemap/TimeMapBuilder.h"

#include <algorithm>
#include <cmath>

namespace qc {

namespace {

// A typing still is shown only when it is longer than this.
constexpr double kShortestStill = 0.02;
// The voice is given this long after its last word before the typing may end.
constexpr double kSpeechTail = 0.3;

std::optional<double> safeTime(double t)
{
    if (std::isnan(t))
        return std::nullopt;
    return TimeMapBuilder::clampTime(t);
}

// Cubic ease-in-out.
double ease(double t)
{
    if (t < 0)
        return 0;
    if (t < 0.5)
        return 4 * t * t * t;
    if (t < 1) {
        const double u = 2 - 2 * t;
        return 1 - u * u * u / 2;
    }
    return 1;
}

} // namespace

// A length that is infinite or not a number counts as 0, not as the longest allowed one.
TimeMapBuilder::TimeMapBuilder(TimeMap& map, double sourceDuration)
    : map_(map)
    , duration_(std::isfinite(sourceDuration) ? std::clamp(sourceDuration, 0.0, kLongestSeconds) : 0.0)
{
}

void TimeMapBuilder::add(std::vector<TimeMap::Slice>& slices, double& out, double src, double dur)
{
    // The negated comparison also turns away a length that is not a number. The out position stays
    // put, so a dropped piece leaves no gap in the output.
    if (!(dur > kShortestPlay))
        return;
    if (!slices.empty()) {
        auto& last = slices.back();
        // A slice from 2 lasting 0.5 and a piece starting at 2.5 become one slice. Stills are
        // never lengthened, because their dur does not advance through the recording.
        if (!last.hold && std::abs(last.src + last.dur - src) < kSamePoint) {
            last.dur += dur;
            out += dur;
            return;
        }
    }
    slices.push_back({src, out, dur, false, false});
    out += dur;
}

void TimeMapBuilder::orderKeys(std::span<const double> keys, std::optional<std::span<const KeyKind>> kinds)
{
    callerKeys_ = keys;
    // Kinds that do not pair up one to one with the keys say nothing reliable about any key.
    if (kinds && kinds->size() == keys.size())
        kinds_ = *kinds;
    // Comparisons with NaN are false, so the order test alone would let such a key through. The
    // loop ends at the first key that breaks the order.
    for (std::size_t i = 0; i < keys.size() && keysInPlace_; ++i)
        keysInPlace_ = !std::isnan(keys[i]) && (i == 0 || !(keys[i] < keys[i - 1]));
    if (keysInPlace_)
        return;
    sortedKeys_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!std::isnan(keys[i]))
            sortedKeys_.emplace_back(keys[i], i);
    // Ordering by position among equal times keeps the caller's order for them.
    std::sort(sortedKeys_.begin(), sortedKeys_.end());
}

// A binary search over the key positions. It returns keyCount() when no key is late enough, so the
// result is a valid end position but not always a readable key.
std::size_t TimeMapBuilder::firstKeyFrom(double t, std::size_t from) const
{
    std::size_t lo = from;
    std::size_t hi = keyCount();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (keyTime(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The total never falls as the factor grows, which the bisection in compressTyping relies on. With
// gaps of 1 and 0.2 and targets of 0.5, factor 1 gives 0.7 and factor 4 gives 1.2.
double TimeMapBuilder::stretchedTotal(double factor) const
{
    double total = 0;
    for (const auto& key : kept_)
        total += std::min(key.gap, factor * key.target);
    return total;
}

void TimeMapBuilder::compressTyping(std::span<const TypingEdit> edits)
{
    struct Section {
        double start;
        double end;
        double pace;
        bool ease;
        bool removeTypos;
        std::optional<double> speechUntil;
    };
    std::vector<Section> sections;
    sections.reserve(edits.size());
    for (const auto& edit : edits) {
        const auto start = safeTime(edit.start);
        const auto end = safeTime(edit.end);
        if (!start || !end)
            continue;
        // An unusable speech time only removes the speech limit; the section itself stays.
        const auto until = edit.speechUntil ? safeTime(*edit.speechUntil) : std::nullopt;
        sections.push_back({*start, *end, edit.pace, edit.ease, edit.removeTypos, until});
    }
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return a.start < b.start; });

    auto& slices = map_.slices_;
    // At most one slice per key, one before each section, one still per section and the tail:
    // room made once instead of growing step by step.
    slices.reserve(keyCount() + 2 * sections.size() + 1);
    std::vector<KeyKind> sectionKinds;
    std::vector<char> isTypo;
    double cursor = 0;
    for (const auto& section : sections) {
        // Overlapping sections share no time: once 2...8 has been applied, a section 5...12 covers
        // only 8...12.
        const double lo = std::max(cursor, section.start);
        const double hi = std::min(duration_, section.end);
        if (!(lo < hi))
            continue;

        const std::size_t first = firstKeyFrom(lo, 0);
        const std::size_t last = firstKeyFrom(hi, first);
        const std::size_t count = last - first;

        isTypo.assign(count, 0);
        if (section.removeTypos) {
            sectionKinds.clear();
            for (std::size_t i = first; i < last; ++i)
                sectionKinds.push_back(keyKind(i));
            // The returned positions count from the section's first key, hence first + i wherever
            // a caller's key is meant. A delete cannot take back a key typed before the section.
            for (const std::size_t typo : KeyKind::typoIndices(sectionKinds))
                isTypo[typo] = 1;
        }

        kept_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (isTypo[i])
                continue;
            const double time = keyTime(first + i);
            // The gap ends at the next key even if that one is a typo. With keys at 1.0, 1.4
            // (typo), 1.6 (its delete) and 2.0, the first gap is 0.4 and 1.4...2.0 is never shown.
            const double next = i + 1 < count ? keyTime(first + i + 1) : hi;
            kept_.push_back({time, next - time, 0});
        }
        // With fewer than two kept keys the section is passed over whole. The cursor does not
        // move, and its typos are not reported as removed, which is why removedKeys_ is filled
        // only after this test.
        if (kept_.size() < 2)
            continue;

        for (std::size_t i = 0; i < count; ++i)
            if (isTypo[i])
                map_.removedKeys_.insert(keyPosition(first + i));
        const double firstKept = kept_.front().time;
        map_.typingSpans_.push_back({firstKept, hi});
        add(slices, out_, cursor, firstKept - cursor);

        const double gapTarget = section.pace > 1 ? 1 / section.pace : 1.0;
        const std::size_t n = kept_.size();
        // Up to five keys at each end, at most a third of all, get longer pauses. With 9 keys the
        // ramp is 3, and the outermost three targets are about 2.5, 2.28 and 1.22 times gapTarget.
        const std::size_t ramp = section.ease ? std::min<std::size_t>(n / 3, 5) : 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t fromEnd = std::min(i, n - 1 - i);
            double target = gapTarget;
            if (ramp > 0 && fromEnd < ramp) {
                const double e = ease(static_cast<double>(fromEnd) / static_cast<double>(ramp));
                target = gapTarget * (1 + 1.5 * (1 - e));
            }
            kept_[i].target = target;
        }

        double stillLength = 0;
        if (section.speechUntil) {
            const double until = std::min(*section.speechUntil + kSpeechTail, hi);
            const double need = until - firstKept;
            if (stretchedTotal(1) < need) {
                double factor = 1;
                // Doubling looks for a factor that gives the voice enough time. The limit ends the
                // loop when even the full gaps fall short of need.
                while (stretchedTotal(factor) < need && factor < 10000)
                    factor *= 2;
                double low = 1;
                double high = factor;
                for (int step = 0; step < 40; ++step) {
                    const double mid = (low + high) / 2;
                    if (stretchedTotal(mid) < need)
                        low = mid;
                    else
                        high = mid;
                }
                // Taking high rather than low keeps the side that reaches need, if doubling found
                // one. The factor is now part of the targets, so the next total uses 1.
                for (auto& key : kept_)
                    key.target *= high;
                stillLength = std::max(0.0, need - stretchedTotal(1));
            }
        }

        for (const auto& key : kept_)
            add(slices, out_, key.time, std::min(key.gap, key.target));

        if (stillLength > kShortestStill) {
            const auto& lastKey = kept_.back();
            // The still shows a frame 0.01 seconds before the end of the last key's played part,
            // but never one from before that key. It bypasses add, so out_ is advanced by hand.
            const double src = std::max(lastKey.time, lastKey.time + std::min(lastKey.gap, lastKey.target) - 0.01);
            slices.push_back({src, out_, stillLength, true, false});
            out_ += stillLength;
        }
        // Jumping to the section end skips the part of the last pause that was cut off.
        cursor = hi;
    }
    typingCursor_ = cursor;
}

void TimeMapBuilder::addTail()
{
    auto& slices = map_.slices_;
    add(slices, out_, typingCursor_, duration_ - typingCursor_);
    // Even a recording too short for add gets one slice, so the later stages start from a map that
    // is not empty.
    if (slices.empty()) {
        slices.push_back({0, 0, duration_, false, false});
        map_.outputDuration_ = duration_;
    } else {
        map_.outputDuration_ = out_;
    }
}

} // namespace qc
