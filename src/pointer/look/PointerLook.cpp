/*
 * Works out how the pointer looks at a recording time from tables built once in the constructors.
 * Samples and clicks give the shape changes and move times, which the track constructor takes from
 * a shared cache; presses give the press and drag lists of each object. The look-ups then search
 * plain lists of times whose indices match the richer lists beside them, so both must be filled in
 * the same sorted order.
 */
#include "pointer/look/PointerLook.h"

#include "motion/path/Easing.h"

#include "base/kept/RecentlyMade.h"

#include <algorithm>
#include <cmath>

namespace qc::pointer {
namespace {

constexpr double pressDown = 0.08;
constexpr double release = 0.15;
constexpr double idleBefore = 2;
constexpr double idleFade = 0.3;
constexpr double shortestShape = 0.5;
constexpr double shortestDrag = 0.25;

// The record a look's shape and move tables were made from; one record's tables serve every
// renderer of it (the preview's after each edit, an export beside it).
struct TablesKey {
    std::shared_ptr<const CursorTrack> track;
};

RecentlyMade<TablesKey, PointerLook::Tables>& keptTables()
{
    static RecentlyMade<TablesKey, PointerLook::Tables> cache(2);
    return cache;
}

// Index of the last time at or before t, or -1.
std::ptrdiff_t lastAtOrBefore(const std::vector<double>& times, double t)
{
    // With times 1, 2, 2 a t of 2 gives index 2, the later duplicate, and 0.5 gives -1. The list
    // must be ascending.
    return (std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
}

} // namespace

PointerLook::PointerLook(CursorSettings settings, std::span<const CursorSample> samples, std::span<const double> clicks,
                         std::vector<Press> presses, std::set<std::int64_t> dragShapes)
    : settings_(std::move(settings)), tables_(tablesOf(samples, clicks)), presses_(std::move(presses))
{
    addPresses(samples, dragShapes);
}

PointerLook::PointerLook(CursorSettings settings, const std::shared_ptr<const CursorTrack>& track,
                         std::vector<Press> presses, std::set<std::int64_t> dragShapes)
    : settings_(std::move(settings)), presses_(std::move(presses))
{
    // A null track becomes an empty record, so the tables still exist and look-ups fall back to
    // their defaults.
    const auto record = track ? track : std::make_shared<const CursorTrack>();
    // The same pointer matches at once; otherwise the contents are compared, so an equal copy of
    // the record also finds its tables.
    tables_ = keptTables().get([&](const TablesKey& key) { return key.track == record || *key.track == *record; },
                               [&] { return TablesKey{record}; },
                               [](const TablesKey& key) {
                                   std::vector<double> clicks;
                                   for (const ClickEvent& click : key.track->clicks)
                                       clicks.push_back(click.t);
                                   std::sort(clicks.begin(), clicks.end());
                                   return tablesOf(key.track->samples, clicks);
                               });
    addPresses(record->samples, dragShapes);
}

std::size_t PointerLook::tablesMadeCount()
{
    return keptTables().madeCount();
}

std::shared_ptr<const PointerLook::Tables> PointerLook::tablesOf(std::span<const CursorSample> samples,
                                                                 std::span<const double> clicks)
{
    auto tables = std::make_shared<Tables>();
    tables->shapeChanges = stableShapes(samples, clicks);
    // Kept index for index with shapeChanges, as stableShape finds a time here and reads the shape
    // there.
    for (const ShapeChange& change : tables->shapeChanges)
        tables->shapeTimes.push_back(change.t);
    // A move is a step of more than 0.0005 of the screen: a hand resting on the mouse jitters by
    // less, and the first sample only says where the pointer starts.
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (std::hypot(samples[i].x - samples[i - 1].x, samples[i].y - samples[i - 1].y) > 0.0005)
            tables->moveTimes.push_back(samples[i].t);
    std::sort(tables->moveTimes.begin(), tables->moveTimes.end());
    return tables;
}

void PointerLook::addPresses(std::span<const CursorSample> samples, const std::set<std::int64_t>& dragShapes)
{
    // Sorting has to come first: downs_ and dragDowns_ are searched by binary search, and an index
    // found there is used in presses_ and drags_.
    std::sort(presses_.begin(), presses_.end(), [](const Press& a, const Press& b) { return a.down < b.down; });
    for (const Press& press : presses_)
        downs_.push_back(press.down);
    drags_ = fileDrags(presses_, samples, dragShapes);
    for (const Press& drag : drags_)
        dragDowns_.push_back(drag.down);
}

std::vector<PointerLook::ShapeChange> PointerLook::stableShapes(std::span<const CursorSample> samples,
                                                                 std::span<const double> clicks)
{
    std::vector<ShapeChange> changes;
    if (samples.empty())
        return changes;
    std::vector<double> sortedClicks(clicks.begin(), clicks.end());
    std::sort(sortedClicks.begin(), sortedClicks.end());
    // Both ends count, so a click exactly on a shape change keeps the run before it as well as the
    // run after it.
    const auto clickWithin = [&](double start, double end) {
        const auto it = std::lower_bound(sortedClicks.begin(), sortedClicks.end(), start);
        return it != sortedClicks.end() && *it <= end;
    };
    // The first shape goes in whatever its length, which also makes changes.back() valid in the
    // loop.
    changes.push_back({samples.front().t, samples.front().cursor});
    std::size_t i = 0;
    while (i < samples.size()) {
        std::size_t j = i + 1;
        while (j < samples.size() && samples[j].cursor == samples[i].cursor)
            ++j;
        const double start = samples[i].t;
        // A run lasts until the next one starts; the last run ends at its own last sample. A run
        // from 4.0 to 4.3 is dropped unless a click falls within it, while one lasting exactly 0.5
        // s stays.
        const double end = j < samples.size() ? samples[j].t : samples.back().t;
        const bool kept = i == 0 || clickWithin(start, end) || end - start >= shortestShape;
        // Compared with the last kept shape, not the previous run: when a short B between two runs
        // of A is dropped, the second A adds no entry.
        if (i > 0 && kept && samples[i].cursor != changes.back().cursor)
            changes.push_back({start, samples[i].cursor});
        i = j;
    }
    return changes;
}

std::vector<PointerLook::Press> PointerLook::fileDrags(std::span<const Press> presses,
                                                        std::span<const CursorSample> samples,
                                                        const std::set<std::int64_t>& dragShapes)
{
    std::vector<Press> drags;
    if (dragShapes.empty())
        return drags;
    for (const Press& press : presses) {
        if (!(press.up - press.down > shortestDrag))
            continue;
        // Needs samples in time order. Only samples from press to release count, so a drag shape
        // last sampled before the press does not make it a drag.
        auto it = std::lower_bound(samples.begin(), samples.end(), press.down,
                                   [](const CursorSample& s, double t) { return s.t < t; });
        for (; it != samples.end() && it->t <= press.up; ++it)
            if (dragShapes.contains(it->cursor)) {
                drags.push_back(press);
                break;
            }
    }
    return drags;
}

std::int64_t PointerLook::stableShape(double t) const
{
    const std::vector<ShapeChange>& changes = tables_->shapeChanges;
    if (changes.empty())
        return 0;
    // A time before the first change gives -1, which is raised to 0 and so shows the first shape.
    const std::ptrdiff_t i = lastAtOrBefore(tables_->shapeTimes, t);
    return changes[static_cast<std::size_t>(std::max<std::ptrdiff_t>(i, 0))].cursor;
}

const PointerLook::Press* PointerLook::dragAt(double t, double after) const
{
    const Press* found = nullptr;
    // Drags are sorted and do not overlap; the earliest one whose window holds t wins.
    for (std::ptrdiff_t i = lastAtOrBefore(dragDowns_, t); i >= 0; --i) {
        const Press& drag = drags_[static_cast<std::size_t>(i)];
        if (t <= drag.up + after)
            found = &drag;
        else
            break;
    }
    return found;
}

double PointerLook::clickScale(double t) const
{
    if (!settings_.clickEffect)
        return 1;
    // The pressed size is kept within 0.3 ... 1 of the normal size.
    const double depth = 1 - std::clamp(settings_.pressedScale, 0.3, 1.0);
    // Only the latest press begun by t counts, so a new press takes over even while the pointer is
    // still growing back from the one before.
    const std::ptrdiff_t i = lastAtOrBefore(downs_, t);
    if (i < 0)
        return 1;
    const Press& press = presses_[static_cast<std::size_t>(i)];
    // The exact comparison of doubles works because drags_ holds unchanged copies of entries in
    // presses_.
    if (std::binary_search(dragDowns_.begin(), dragDowns_.end(), press.down))
        return 1;
    if (t < press.up)
        return 1 - depth * easeInOut((t - press.down) / pressDown);
    if (t - press.up < release) {
        // Growth starts from the size reached at the release, so a short tap causes no jump: a
        // press of 0.04 s got only to argument 0.5 of the shrink.
        const double low = 1 - depth * easeInOut((press.up - press.down) / pressDown);
        return low + (1 - low) * easeInOut((t - press.up) / release);
    }
    return 1;
}

double PointerLook::idleAlpha(double t) const
{
    if (!settings_.hideWhenIdle)
        return 1;
    const std::vector<double>& moves = tables_->moveTimes;
    const std::ptrdiff_t i = lastAtOrBefore(moves, t);
    // Before the first move the idle time counts as 0, so the pointer stays fully visible however
    // long that lasts. After a move, 2.15 s of rest gives 0.5 and 2.3 s or more gives 0.
    const double idle = i < 0 ? 0 : t - moves[static_cast<std::size_t>(i)];
    return idle < idleBefore ? 1 : std::max(1 - (idle - idleBefore) / idleFade, 0.0);
}

int PointerLook::subFrames(double travel)
{
    // Negative travel and NaN both end here as one sharp frame.
    if (!(travel >= 0))
        return 1;
    const double n = std::floor(travel / travelPerSubFrame);
    // The cap is tested on the double, before the cast, so a huge travel cannot overflow int.
    // Travel 94.5 gives 63 sub-frames and 96 gives 64.
    if (n > mostSubFrames - 1)
        return mostSubFrames;
    return n < 2 ? 1 : static_cast<int>(n);
}

double PointerLook::exposure(double frameDuration) const
{
    // The qc:: prefix is needed, since this method's own name hides the free function.
    return settings_.motionBlur ? frameDuration * qc::exposure(settings_.shutterAngle) : 0;
}

} // namespace qc::pointer
