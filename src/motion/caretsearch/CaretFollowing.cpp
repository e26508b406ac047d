// Following the caret from key to key once its look is known: each key moves it by what the
// key does (a character to the right, a return down a line), and a click puts it where the
// click was.

#include "motion/caretsearch/CaretSearchParts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc::VisualCarets {

namespace {

// What the keys since the last known caret should have done to it: net characters, net lines, and
// whether a navigation key or Return makes the column uncertain. Reset whenever a new reference is
// taken.
struct Counters {
    double chars = 0;
    double lineSteps = 0;
    bool navigated = false;
    bool returned = false;
    int keysSince = 0;
};

// Judges whether a bar can be the caret, given a reference bar and the keys in between. The
// character width starts as half the caret height and is refined while following. Candidates and
// reference must both have their `bar` position set, since it is read unchecked.
class Follower {
public:
    Follower(const Look& look) : h_(look.height), w_(look.height / 2) {}

    double charWidth() const { return w_; }
    void learnWidth(double width) { w_ = width; }

    // The lines the caret moved down (up when walking back) to stand `dy` lower. Each Return
    // moves it a line, unless the text scrolled up instead, as it does once the caret is on
    // the last line a terminal or an editor shows: so after Returns it moved by a whole number
    // of lines from none up to one a Return.
    double linesMoved(double dy, const Counters& n) const
    {
        if (!n.returned)
            return n.lineSteps;
        // With a height of 20 and two Returns, a drop of 21 counts as one line; a drop of 70 is
        // held to two and so ends up 30 off, which `fits` rejects. The bounds include 0 on either
        // side because lineSteps is negative when walking back.
        return std::clamp(std::round(dy / h_), std::min(0.0, n.lineSteps), std::max(0.0, n.lineSteps));
    }

    bool fits(const Patch& c, const Patch& ref, const Counters& n, int keysSince) const
    {
        const double dy = c.middle() - ref.middle();
        const double dx = *c.bar - *ref.bar;
        if (n.navigated)
            return std::abs(dy) <= 3.5 * h_ && std::abs(dx) <= 80 * w_;
        if (std::abs(dy - linesMoved(dy, n) * h_) > 0.5 * h_)
            return false;
        // After a Return the new line may start anywhere to the left, so only the right side is
        // limited. Walking back over one, the end of the earlier line is unknown and any column
        // passes.
        if (n.returned)
            return dx <= (n.chars + 3) * w_ || n.lineSteps < 0;
        // The tolerance grows with the keys missed. At width 10, with two characters counted and
        // one of them from an earlier key, the caret is expected 20 to the right, give or take 30.
        return std::abs(dx - n.chars * w_) <= (keysSince / 2.0 + 2.5) * w_;
    }

    double score(const Patch& c, const Patch& ref, const Counters& n) const
    {
        const double dy = c.middle() - ref.middle();
        const double dx = *c.bar - *ref.bar;
        const double moved = linesMoved(dy, n);
        // Of two places, the one reached without the text scrolling is likelier.
        const double line = 3 * std::abs(dy - moved * h_) / h_ + 0.5 * std::abs(n.lineSteps - moved);
        // The column says little after navigation or Return, so it weighs a tenth and mostly
        // separates bars on equally good lines.
        if (n.navigated || n.returned)
            return line + 0.1 * std::abs(dx) / w_;
        return line + std::abs(dx - n.chars * w_) / w_;
    }

    std::optional<Patch> best(const std::vector<Patch>& candidates, const Patch& ref, const Counters& n,
                              int keysSince) const
    {
        std::optional<Patch> found;
        double lowest = std::numeric_limits<double>::infinity();
        for (const Patch& c : candidates) {
            if (!fits(c, ref, n, keysSince))
                continue;
            const double s = score(c, ref, n);
            if (s < lowest) {
                lowest = s;
                found = c;
            }
        }
        return found;
    }

private:
    double h_;
    double w_;
};

// Adds one key to the expectation; a sign of -1 undoes the key when walking back.
void count(Counters& n, KeyKind kind, double sign)
{
    switch (kind) {
    case KeyKind::character:
    case KeyKind::space:
        n.chars += sign;
        break;
    case KeyKind::deleteKey:
        n.chars -= sign;
        break;
    case KeyKind::navigation:
        n.navigated = true;
        break;
    case KeyKind::returnKey:
        n.lineSteps += sign;
        // The column starts afresh on the new line, so characters counted before the Return no
        // longer matter.
        n.chars = 0;
        n.returned = true;
        break;
    }
    ++n.keysSince;
}

} // namespace

// Assigns bars to keys in two passes: forward from anchors and clicks, then backward to fill keys
// the first pass left open. Keys without a plausible bar are absent from the result. `times` and
// `anchors` must be ascending, and `kinds` must cover every key.
std::map<std::size_t, Patch> follow(std::span<const double> times, std::span<const KeyKind> kinds,
                                    std::span<const std::vector<Patch>> bars, std::span<const Anchor> anchors,
                                    std::span<const Click> clicks, const Look& look)
{
    const std::size_t n = times.size();
    const double h = look.height;
    std::vector<std::vector<Patch>> narrowed(n);
    for (std::size_t k = 0; k < n && k < bars.size(); ++k)
        for (const Patch& b : bars[k])
            if (b.bar && matchesLook(b, look))
                narrowed[k].push_back(b);

    Follower follower(look);
    std::map<std::size_t, Patch> followed;

    // Forward: from each anchor and click, key by key.
    std::optional<Patch> ref;
    double refTime = 0;
    Counters counters;
    std::size_t nextAnchor = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = times[k];
        if (nextAnchor < anchors.size() && anchors[nextAnchor].t <= t) {
            // Of several anchors since the previous key the latest counts, and it replaces the
            // reference carried from earlier keys.
            while (nextAnchor + 1 < anchors.size() && anchors[nextAnchor + 1].t <= t)
                ++nextAnchor;
            ref = anchors[nextAnchor].bar;
            refTime = anchors[nextAnchor].t;
            counters = {};
            ++nextAnchor;
        }
        // Taken before this key is counted, so the tolerance widens only for keys that went by
        // without a caret.
        const int keysBefore = counters.keysSince;
        count(counters, kinds[k], 1);

        // Picks the last listed click that is newer than the reference, which for clicks in time
        // order is the latest one.
        const Click* click = nullptr;
        for (const Click& c : clicks)
            if ((!ref || c.t > refTime) && c.t <= t)
                click = &c;
        if (click) {
            const Patch* nearest = nullptr;
            for (const Patch& c : narrowed[k]) {
                if (std::abs(c.middle() - click->at.y) > 1.2 * h
                    || std::abs(*c.bar - click->at.x) > 60 * follower.charWidth())
                    continue;
                if (!nearest || std::abs(*c.bar - click->at.x) < std::abs(*nearest->bar - click->at.x))
                    nearest = &c;
            }
            if (nearest) {
                followed[k] = *nearest;
                ref = *nearest;
                refTime = t;
                counters = {};
            }
            // Also when no bar was near the click: the old reference says nothing about the place
            // after it. Its time stays unchanged, so the click applies to the following keys too,
            // until a bar is found or an anchor takes over.
            continue;
        }
        if (!ref)
            continue;
        const auto best = follower.best(narrowed[k], *ref, counters, keysBefore);
        // The reference and counters are kept, so the next key expects the sum of both movements.
        if (!best)
            continue;
        // Only a net step of one character on the same line measures a width. At height 20 and
        // width 10, a step of 12 moves the width to 10.4; steps outside 4 to 24 are ignored.
        if (!counters.returned && !counters.navigated && std::abs(counters.chars) == 1
            && std::abs(best->middle() - ref->middle()) < 0.5 * h) {
            const double d = std::abs(*best->bar - *ref->bar);
            if (d > 0.2 * h && d < 1.2 * h)
                follower.learnWidth(0.8 * follower.charWidth() + 0.2 * d);
        }
        followed[k] = *best;
        ref = best;
        refTime = t;
        counters = {};
    }

    // Backward: keys typed before the caret was first seen take it from the keys after them.
    ref.reset();
    counters = {};
    for (std::size_t k = n; k-- > 0;) {
        const double t = times[k];
        if (auto it = followed.find(k); it != followed.end()) {
            ref = it->second;
            refTime = t;
            counters = {};
            continue;
        }
        const double next = k + 1 < n ? times[k + 1] : std::numeric_limits<double>::infinity();
        // An anchor between this key and the next shows the caret as this key left it, so it
        // becomes the reference for the keys before.
        const auto anchor = std::find_if(anchors.begin(), anchors.end(),
                                         [&](const Anchor& a) { return a.t > t && a.t < next; });
        if (anchor != anchors.end()) {
            ref = anchor->bar;
            refTime = anchor->t;
            counters = {};
            continue;
        }
        if (!ref)
            continue;
        const int keysBefore = counters.keysSince;
        // The caret after key k stood where key k + 1 found it, so it is the later key that is
        // undone. The index is in range: at the last key a reference can only just have been set,
        // and those branches continue.
        count(counters, kinds[k + 1], -1);
        const double lo = std::min(refTime, t), hi = std::max(refTime, t);
        if (std::any_of(clicks.begin(), clicks.end(), [&](const Click& c) { return c.t > lo && c.t <= hi; })) {
            // A click in between moved the caret, so the later position cannot be carried back
            // past it. Earlier keys wait for another followed key or anchor.
            ref.reset();
            continue;
        }
        if (const auto best = follower.best(narrowed[k], *ref, counters, keysBefore)) {
            followed[k] = *best;
            ref = best;
            refTime = t;
            counters = {};
        }
    }
    return followed;
}

// Keeps a sample if one of the two before or two after it lies within 3 caret heights vertically
// and 12 sideways. A genuine move elsewhere survives once two samples there vouch for each other,
// while a lone one is dropped. Fewer than three samples come back unchanged.
std::vector<CaretSample> withoutStrays(std::vector<CaretSample> samples, double screenWidth, double screenHeight)
{
    if (samples.size() < 3)
        return samples;
    std::vector<CaretSample> kept;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CaretSample& s = samples[i];
        bool onLine = false;
        // The index is unsigned, so the start is held at 0 instead of wrapping around for the
        // first two samples.
        for (std::size_t j = i >= 2 ? i - 2 : 0; j <= i + 2 && j < samples.size() && !onLine; ++j) {
            if (j == i)
                continue;
            const CaretSample& o = samples[j];
            const double g = std::max(s.h, o.h) * screenHeight;
            const double dy = std::abs((s.y + s.h / 2) - (o.y + o.h / 2)) * screenHeight;
            const double dx = std::abs(s.x - o.x) * screenWidth;
            onLine = dy <= 3 * g && dx <= 12 * g;
        }
        if (onLine)
            kept.push_back(s);
    }
    return kept;
}

} // namespace qc::VisualCarets
