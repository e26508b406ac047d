#pragma once

#include "model/path/CursorKeyframe.h"
#include "model/pointer/ClickEvent.h"
#include "model/pointer/CursorSample.h"
#include "motion/path/CursorPath.h"
#include "motion/path/PathPoint.h"

#include <span>
#include <vector>

namespace qc {

// The "straight" path style: the pointer rests where the recording rested and goes from rest
// to rest in one eased move along the recorded route simplified to a few straight segments.
// Wanders inside the dead zone around a rest are not moves; a rest with a click is moved onto
// the click. Every position inside is in screen points (fractions × scale).
struct StraightPath {
    struct Move {
        double t0 = 0;                 // the pointer leaves the rest
        double t1 = 0;                 // it settles at the next rest; t1 > t0
        std::vector<PathPoint> points; // the simplified route, rest to rest
        std::vector<double> lengths;   // cumulative route length at each point

        bool operator==(const Move&) const = default;
    };

    PathPoint scale;  // the screen size in points
    PathPoint start;  // the first rest
    std::vector<Move> moves;
    double startTime = 0; // the first sample's time
    double endTime = 0;   // the last sample's time

    StraightPath() = default;
    // From cleaned samples and the clicks, both in time order; positions in fractions. The
    // dead zone is at least 0.5 points; `settle` is how long the pointer must stay within the
    // dead zone for a move to end.
    StraightPath(std::span<const CursorSample> samples, std::span<const ClickEvent> clicks, PathPoint screen,
                 double deadzone, double settle);

    // The pointer of the straight style at a recording time, in points. O(log n) plus a scan
    // of one move's few points.
    PathPoint point(double t) const;
    // point() divided by the screen size, as the target of a smoothed path: a copy of this
    // path that remembers its last move, so that times asked in order cost O(1) each. A screen
    // side of 0 gives 0.
    CursorPath::Target target() const;
    // One keyframe per rest, in fractions: the seed of a hand-edited path.
    std::vector<CursorKeyframe> restKeyframes() const;

    // Ramer–Douglas–Peucker with an explicit stack: the points whose distance to the
    // simplified route exceeds `tolerance` are kept, with the ends.
    static std::vector<PathPoint> simplify(std::span<const PathPoint> points, double tolerance);
    // The move with its cumulative lengths computed from its points.
    static Move finish(Move move);
};

} // namespace qc
