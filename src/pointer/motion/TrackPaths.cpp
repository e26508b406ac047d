#include "pointer/motion/TrackPaths.h"

#include "motion/path/KeyframePath.h"
#include "motion/path/StraightPath.h"
#include "motion/polish/Detectors.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <utility>

namespace qc::pointer {

namespace {

// The editor rebuilds after every edit and an export or an agent may build beside it: two are
// enough for both to find theirs, and each holds an hour's track and path (some 60 MB).
constexpr std::size_t kKept = 2;

struct Kept {
    std::mutex lock;
    std::list<std::pair<std::shared_ptr<const TrackPaths::Key>, std::shared_ptr<const TrackPaths>>> recent; // newest first
    std::atomic<std::size_t> made{0};
};

Kept& kept()
{
    static Kept cache;
    return cache;
}

std::shared_ptr<const TrackPaths> made(const TrackPaths::Key& key)
{
    auto paths = std::make_shared<TrackPaths>(
        TrackPaths{CursorPath(0.0, SmoothingPreset::off, [](double) { return PathPoint{0.5, 0.5}; }), {}, {}});
    const CursorTrack& track = key.track;
    const std::vector<CursorSample> cleaned = CursorPath::cleaned(track.samples, 0.05);
    paths->setOffs = KeyframePath::findSetOffs(cleaned, 0.3, 0.04);
    const bool hasKeyframes = key.keyframes && !key.keyframes->empty();
    if (!cleaned.empty()) {
        if (hasKeyframes) {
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

std::shared_ptr<const TrackPaths> TrackPaths::of(const CursorTrack& track,
                                                 const std::optional<std::vector<CursorKeyframe>>& keyframes,
                                                 const CursorSettings& settings, double duration)
{
    Kept& cache = kept();
    const auto matches = [&](const Key& key) {
        return key.duration == duration && key.smoothing == settings.smoothing && key.pathStyle == settings.pathStyle
               && key.ignoreUnder == settings.ignoreUnder && key.keyframes == keyframes && key.track == track;
    };
    {
        const std::lock_guard guard(cache.lock);
        for (auto it = cache.recent.begin(); it != cache.recent.end(); ++it) {
            if (matches(*it->first)) {
                cache.recent.splice(cache.recent.begin(), cache.recent, it);
                return cache.recent.front().second;
            }
        }
    }
    auto key = std::make_shared<const Key>(Key{track, keyframes, settings.smoothing, settings.pathStyle,
                                               settings.ignoreUnder, duration});
    std::shared_ptr<const TrackPaths> paths = made(*key);
    ++cache.made;
    const std::lock_guard guard(cache.lock);
    cache.recent.emplace_front(std::move(key), paths);
    if (cache.recent.size() > kKept)
        cache.recent.pop_back();
    return paths;
}

std::size_t TrackPaths::madeCount()
{
    return kept().made.load();
}

} // namespace qc::pointer
