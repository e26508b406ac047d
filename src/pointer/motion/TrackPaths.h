#pragma once

#include "model/look/CursorSettings.h"
#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorTrack.h"
#include "motion/caret/CaretTrack.h"
#include "motion/path/CursorPath.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace qc::pointer {

// The parts of the pointer's motion that depend on the recording and the pointer's look alone:
// the smoothed path, the times the pointer sets off after resting, and the caret track. An hour
// of pointer samples takes most of a renderer's construction to work through, and a zoom, a cut
// or a speed change leaves all three as they were, so the latest few are kept and handed out
// again for the same inputs. Immutable once made; any thread may read them.
struct TrackPaths {
    struct Key {
        std::shared_ptr<const CursorTrack> track; // never null
        std::optional<std::vector<CursorKeyframe>> keyframes;
        SmoothingPreset smoothing = SmoothingPreset::smooth;
        PathStyle pathStyle = PathStyle::straight;
        double ignoreUnder = 0;
        double duration = 0;
        bool operator==(const Key&) const = default;
    };

    CursorPath path;
    std::vector<double> setOffs; // recording seconds, ascending
    CaretTrack carets;

    // Worked out from the inputs, or the kept result of the same inputs. Any thread.
    static std::shared_ptr<const TrackPaths> of(const std::shared_ptr<const CursorTrack>& track,
                                                const std::optional<std::vector<CursorKeyframe>>& keyframes,
                                                const CursorSettings& settings, double duration);
    // How many times `of` has worked the paths out rather than handing kept ones out.
    static std::size_t madeCount();
};

} // namespace qc::pointer
