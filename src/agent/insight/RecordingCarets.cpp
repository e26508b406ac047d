#include "agent/insight/RecordingCarets.h"

#include "motion/caret/CaretCache.h"
#include "motion/caret/VisualCarets.h"

#include <algorithm>

namespace qc::agent {

std::vector<CaretSample> recordingCarets(const RecordingProject& project, const CursorTrack& track)
{
    const std::vector<double> keys = track.keys.value_or(std::vector<double>{});
    const std::vector<CaretSample> accessibility =
        VisualCarets::withoutStuckCarets(track.carets.value_or(std::vector<CaretSample>{}), keys, track.keyKinds);
    const std::vector<CaretSample> visual =
        CaretCache::read(project.folder, std::int64_t(keys.size())).value_or(std::vector<CaretSample>{});
    std::vector<CaretSample> all = VisualCarets::merged(accessibility, visual);
    std::stable_sort(all.begin(), all.end(), [](const CaretSample& a, const CaretSample& b) { return a.t < b.t; });
    return all;
}

} // namespace qc::agent
