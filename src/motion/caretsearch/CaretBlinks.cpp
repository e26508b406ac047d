// The caret blinking in the pauses of typing: the bars that come and go at its rhythm, its
// look, and where it stood in each pause.

#include "motion/caretsearch/CaretSearchParts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc::VisualCarets {

void BlinkTracker::note(const Patch& bar, bool on, double t)
{
    // A caret that darkens what it stands on and the gap it leaves when it blinks off, which
    // reads as a bright bar on a textured background, are two bars in one place.
    const bool darkens = bar.contrast() < 0;
    for (Tracked& tracked : tracked_) {
        if (std::abs(*tracked.bar.bar - *bar.bar) <= 2.5 && std::abs(tracked.bar.minY - bar.minY) <= 3
            && std::abs(tracked.bar.height() - bar.height()) <= 4 && (tracked.bar.contrast() < 0) == darkens) {
            tracked.toggles.push_back({t, on});
            return;
        }
    }
    tracked_.push_back({bar, {{t, on}}});
}

void BlinkTracker::add(const Gray& gray)
{
    add(std::make_shared<const Gray>(gray));
}

void BlinkTracker::add(std::shared_ptr<const Gray> gray)
{
    ++frames_;
    gray->sides(sides_);
    if (previous_) {
        const Toggled toggled = toggledBars(*previous_, previousSides_, *gray, sides_, 12);
        for (const Patch& p : toggled.appeared)
            note(p, true, gray->t);
        for (const Patch& p : toggled.vanished)
            note(p, false, gray->t);
    }
    previous_ = std::move(gray);
    std::swap(previousSides_, sides_);
}

std::vector<Spot> BlinkTracker::spots() const
{
    std::vector<Spot> out;
    for (const Tracked& tracked : tracked_) {
        auto toggles = tracked.toggles;
        std::stable_sort(toggles.begin(), toggles.end(), [](const Toggle& a, const Toggle& b) { return a.t < b.t; });
        Spot s{tracked.bar, int(toggles.size()), 0};
        for (std::size_t i = 1; i < toggles.size(); ++i) {
            const double gap = toggles[i].t - toggles[i - 1].t;
            if (toggles[i].on != toggles[i - 1].on && gap >= 0.3 && gap <= 0.8)
                ++s.beats;
        }
        out.push_back(s);
    }
    return out;
}

std::vector<Spot> blinkingSpots(std::span<const Gray> grays)
{
    if (grays.size() < 2)
        return {};
    BlinkTracker tracker;
    for (const Gray& g : grays)
        tracker.add(g);
    return tracker.spots();
}

std::vector<PauseWindow> pauseWindows(std::span<const double> times, std::span<const Click> clicks, double start,
                                      double end)
{
    struct Event {
        double t;
        std::optional<Point> click;
    };
    std::vector<Event> events;
    for (double t : times)
        events.push_back({t, std::nullopt});
    for (const Click& c : clicks)
        events.push_back({c.t, c.at});
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
    if (events.empty())
        return {};

    std::vector<PauseWindow> windows;
    windows.push_back({std::max(start, events[0].t - 2.6), events[0].t - 0.05, std::nullopt});
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double e = events[i].t;
        const double n = i + 1 < events.size() ? events[i + 1].t : e + 2.8;
        if (n - e >= 0.8)
            windows.push_back({e + 0.15, std::min({end - 0.05, e + 2.65, n - 0.05}), events[i].click});
    }
    std::erase_if(windows, [](const PauseWindow& w) { return w.to - w.from < 0.6; });
    return windows;
}

bool matchesLook(const Patch& bar, const Look& look)
{
    if (std::abs(bar.height() - look.height) > std::max(3.0, 0.2 * look.height))
        return false;
    // Measured as a change in levels, so that a black caret on white and a white one on black
    // are judged alike: a brightness band in proportion to the brightness itself shrinks to
    // nothing for a black caret (reading 3 in its blinks, 0 after a key).
    const double c = bar.contrast(), learned = look.contrast;
    if ((c < 0) != (learned < 0))
        return false;
    const double slack = 24; // below the 25 levels that make a cell count as changed
    return std::abs(c) >= 0.5 * std::abs(learned) - slack && std::abs(c) <= 2 * std::abs(learned) + slack;
}

Anchors blinkAnchors(std::span<const SeenPause> pauses, std::span<const std::vector<Patch>> keyBars)
{
    struct Bucket {
        int beats = 0;
        std::vector<double> lumas;
        std::vector<double> contrasts;
        int seenAtKeys = 0;
    };
    // A dark and a bright bar of one height are two looks: the caret and the gap it leaves.
    std::map<std::pair<long, bool>, Bucket> buckets;
    for (const SeenPause& pause : pauses) {
        for (const Spot& s : pause.spots) {
            if (s.beats < 1)
                continue;
            Bucket& b = buckets[{std::lround(s.bar.height() / 3), s.bar.contrast() < 0}];
            b.beats += s.beats;
            for (int i = 0; i < s.beats; ++i) {
                b.lumas.push_back(s.bar.luma.value_or(0));
                b.contrasts.push_back(s.bar.contrast());
            }
        }
    }
    auto lookOf = [](long key, const Bucket& b) {
        return Look{double(key) * 3, median(b.lumas), median(b.contrasts)};
    };
    for (auto& [key, bucket] : buckets) {
        const Look look = lookOf(key.first, bucket);
        for (const auto& bars : keyBars)
            if (std::any_of(bars.begin(), bars.end(), [&](const Patch& p) { return matchesLook(p, look); }))
                ++bucket.seenAtKeys;
    }
    // The most beats win; of tied looks the one seen after more keys, then the shorter.
    const Bucket* best = nullptr;
    long bestKey = 0;
    for (const auto& [key, bucket] : buckets) {
        if (!best || bucket.beats > best->beats
            || (bucket.beats == best->beats && bucket.seenAtKeys > best->seenAtKeys)) {
            best = &bucket;
            bestKey = key.first;
        }
    }
    if (!best || best->beats < 2)
        return {};

    Anchors out;
    const Look look = lookOf(bestKey, *best);
    out.look = look;
    for (const SeenPause& pause : pauses) {
        std::vector<Spot> kept;
        for (const Spot& s : pause.spots)
            if (matchesLook(s.bar, look))
                kept.push_back(s);
        if (pause.window.click) {
            const Point c = *pause.window.click;
            std::erase_if(kept, [&](const Spot& s) { return std::abs(s.bar.middle() - c.y) > 1.5 * s.bar.height(); });
            std::stable_sort(kept.begin(), kept.end(), [&](const Spot& a, const Spot& b) {
                return std::abs(*a.bar.bar - c.x) < std::abs(*b.bar.bar - c.x);
            });
        } else {
            std::stable_sort(kept.begin(), kept.end(), [](const Spot& a, const Spot& b) {
                return a.beats != b.beats ? a.beats > b.beats : a.toggles > b.toggles;
            });
        }
        if (!kept.empty())
            out.anchors.push_back({pause.window.from, kept.front().bar, pause.window.click.has_value()});
    }
    return out;
}

} // namespace qc::VisualCarets
