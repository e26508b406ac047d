/*
 * Prepares the caret record that zooms follow, by demoting stuck carets and, where too many key
 * presses lack an exact caret, merging in those found in the video. The functions return a new
 * record, and followedCarets chains them using the cached search result.
 */
#include "editor/model/FollowedCarets.h"

#include "motion/caret/CaretCache.h"
#include "motion/caret/VisualCarets.h"

#include <algorithm>
#include <vector>

namespace qc::editor {

CursorTrack withoutStuckCarets(CursorTrack track)
{
    if (track.carets) {
        // The span below may point at this empty list, so it must live through the call.
        const std::vector<double> noKeys;
        track.carets = VisualCarets::withoutStuckCarets(
            std::move(*track.carets), track.keys ? std::span<const double>(*track.keys) : std::span<const double>(noKeys),
            track.keyKinds);
    }
    return track;
}

bool needsVisualCarets(const CursorTrack& track, bool stillPicture)
{
    if (stillPicture || !track.keys || track.keys->empty())
        return false;
    std::vector<double> exact;
    if (track.carets)
        for (const CaretSample& c : *track.carets)
            if (c.exact)
                exact.push_back(c.t);
    std::sort(exact.begin(), exact.end());
    int uncovered = 0;
    for (double k : *track.keys) {
        // Takes the first exact caret at or after the press. For a press at 2.0 with carets at 1.9
        // and 2.4, that is 2.4, later than 2.3, so the press is uncovered.
        const auto first = std::lower_bound(exact.begin(), exact.end(), k);
        if (first == exact.end() || *first > k + 0.3)
            ++uncovered;
    }
    return uncovered > 2;
}

CursorTrack withVisualCarets(const CursorTrack& track, std::span<const CaretSample> visual)
{
    CursorTrack joined = track;
    const std::vector<CaretSample> none;
    joined.carets = VisualCarets::merged(track.carets ? std::span<const CaretSample>(*track.carets)
                                                      : std::span<const CaretSample>(none),
                                         visual);
    return joined;
}

CursorTrack followedCarets(const RecordingProject& project, CursorTrack track, bool stillPicture)
{
    // Demotion comes first, since stuck carets still marked exact would make presses look covered.
    track = withoutStuckCarets(std::move(track));
    if (!needsVisualCarets(track, stillPicture))
        return track;
    const auto keyCount = static_cast<std::int64_t>(track.keys ? track.keys->size() : 0);
    const auto visual = CaretCache::read(project.folder, keyCount);
    // Without cached carets the record is returned with just the stuck ones demoted.
    if (!visual || visual->empty())
        return track;
    return withVisualCarets(track, *visual);
}

} // namespace qc::editor
