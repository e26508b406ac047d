#pragma once

#include "model/look/CursorSettings.h"
#include "model/pointer/CursorSample.h"
#include "motion/path/PathPoint.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace qc {

// The pointer path an edited video shows: the target path (the recorded samples, the straight
// style or the keyframe path) run through the smoothing preset's spring and sampled every
// 1/240 s of recording time, so that every frame reads it by index. Fractions of the recorded
// screen, top-left origin; values outside 0...1 pass through. Built once, read many times, from
// any thread.
struct CursorPath {
    // Entry k belongs to recording time k × step.
    static constexpr double step = 1.0 / 240;
    // The longest recording a path covers. A duration read from a damaged media file can be
    // huge or infinite; past this the path holds its last entry rather than asking for
    // gigabytes. Ten hours is 8,640,002 entries per axis.
    static constexpr double longestDuration = 10 * 3600;

    // Where the target path is at a recording time.
    using Target = std::function<PathPoint(double)>;

    std::vector<double> xs;
    std::vector<double> ys;

    // The path over 0...duration. Without a target (an empty function) it stays at (0, 0).
    // A negative or NaN duration counts as 0, a longer one than longestDuration as that.
    CursorPath(double duration, SmoothingPreset preset, const Target& target);
    // The same with the recorded position `raw(samples, t)` as the target; no target when
    // there are no samples.
    CursorPath(std::span<const CursorSample> samples, double duration, SmoothingPreset preset);

    // The smoothed pointer at a recording time, interpolated between the two entries around
    // it. Times before 0 (or NaN) read entry 0, times past the end the last entry. Constant
    // time, no allocation.
    PathPoint position(double t) const;

    // ceil(duration / step) + 2, with the duration limited as above.
    static std::size_t entryCount(double duration);

    // The index of the last sample at or before `t` (samples in time order); 0 when there are
    // fewer than two samples or `t` precedes the first.
    static std::size_t index(std::span<const CursorSample> samples, double t);
    // The recorded position at `t`, interpolated between samples; the first position before
    // the first sample, the last after the last; (0, 0) for no samples.
    static PathPoint raw(std::span<const CursorSample> samples, double t);
    // Before a new position that comes more than `gap` after the previous sample, a copy of
    // the previous sample 1/60 s earlier, so the pointer rests instead of sliding across the gap.
    static std::vector<CursorSample> withHolds(std::span<const CursorSample> samples, double gap);
    // Repeated positions dropped (a stop of at least `minStop` keeps its first and last
    // samples, a shorter one only its first), then withHolds(_, 0.1). Fewer than three samples
    // come back as they are.
    static std::vector<CursorSample> cleaned(std::span<const CursorSample> samples, double minStop);
};

} // namespace qc
