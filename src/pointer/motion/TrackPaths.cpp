/*
 * Works out a recording's smoothed path, set-off times and caret track, and keeps recent results
 * for reuse. `of` looks for a kept entry with equal inputs; failing that, a Key is built and
 * `made` computes everything from that Key alone. `made` cleans the samples first, then takes the
 * path from the keyframes, the straight style or the cleaned samples themselves.
 */
#include "pointer/motion/TrackPaths.h"

#include "motion/path/CleanedSamples.h"
#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"
#include "motion/polish/Detectors.h"

#include "base/kept/RecentlyMade.h"

#include <algorithm>
#include <utility>

namespace qc::pointer {

namespace {

// The editor rebuilds after every edit and an export or an agent may build beside it: two are
// enough for both to find theirs, and each holds an hour's path (some 30 MB).
RecentlyMade<TrackPaths::Key, TrackPaths>& kept()
{
    static RecentlyMade<TrackPaths::Key, TrackPaths> cache(2);
    return cache;
}

std::shared_ptr<const TrackPaths> made(const TrackPaths::Key& key)
{
    // The path starts as a pointer resting at (0.5, 0.5). That stays in place when no cleaned
    // samples come out, even if there are keyframes.
    auto paths = std::make_shared<TrackPaths>(
        TrackPaths{CursorPath(0.0, SmoothingPreset::off, [](double) { return PathPoint{0.5, 0.5}; }), {}, {}});
    const CursorTrack& track = *key.track;
    const auto keptCleaned = cleanedSamples(key.track, 0.05);
    const std::vector<CursorSample>& cleaned = *keptCleaned;
    // An empty keyframe list counts as none here, although `of` compares it as different from an
    // absent one.
    const bool hasKeyframes = key.keyframes && !key.keyframes->empty();
    // A hand-edited path sets off where its keyframes say.
    if (!hasKeyframes || cleaned.empty())
        paths->setOffs = KeyframePath::findSetOffs(cleaned, 0.3, 0.04);
    if (!cleaned.empty()) {
        if (hasKeyframes) {
            // A 1920 × 1080 screen gives 1.78. The floor of 1 keeps a zero height from dividing by
            // zero.
            const double aspect = track.screenWidth / std::max(track.screenHeight, 1.0);
            const KeyframePath keyframes(*key.keyframes, aspect, cleaned);
            paths->setOffs = keyframes.departures();
            paths->path = CursorPath(key.duration, key.smoothing, keyframes.target());
        } else if (key.pathStyle == PathStyle::straight) {
            const StraightPath straight(cleaned, track.clicks, {track.screenWidth, track.screenHeight}, key.ignoreUnder,
                                        0.08);
            paths->path = CursorPath(key.duration, key.smoothing, straight.target());
        } else {
            paths->path = CursorPath(cleaned, key.duration, key.smoothing);
        }
    }
    const std::vector<CaretSample> carets = track.carets.value_or(std::vector<CaretSample>{});
    paths->carets = CursorPolish::caretTrack(track, carets);
    return paths;
}

} // namespace

std::shared_ptr<const TrackPaths> TrackPaths::of(const std::shared_ptr<const CursorTrack>& track,
                                                 const std::optional<std::vector<CursorKeyframe>>& keyframes,
                                                 const CursorSettings& settings, double duration)
{
    // A null track becomes an empty recording, so `made` can dereference key.track without a
    // check.
    const auto record = track ? track : std::make_shared<const CursorTrack>();
    return kept().get(
        [&](const Key& key) {
            // The plain fields are compared first and the track last. The same track object is
            // settled by its pointer; the long comparison by content runs only for a different
            // object, so an equal recording loaded again still matches.
            return key.duration == duration && key.smoothing == settings.smoothing && key.pathStyle == settings.pathStyle
                   && key.ignoreUnder == settings.ignoreUnder && key.keyframes == keyframes
                   && (key.track == record || *key.track == *record);
        },
        [&] { return Key{record, keyframes, settings.smoothing, settings.pathStyle, settings.ignoreUnder, duration}; },
        made);
}

std::size_t TrackPaths::madeCount()
{
    return kept().madeCount();
}

} // namespace qc::pointer
