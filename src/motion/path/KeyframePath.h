#pragma once

#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorSample.h"
#include "motion/path/CursorPath.h"
#include "motion/path/PathPoint.h"

#include <cstddef>
#include <span>
#include <vector>

namespace qc {

// A hand-edited pointer path: the pointer rests at each keyframe and makes one eased move,
// straight or arced, to the next; a keyframe with a circle loops around its point while it
// rests. Moves start with the recorded pointer when the recording set off later than the
// default lead of 1.2 s. Fractions of the recorded screen, recording seconds.
struct KeyframePath {
    std::vector<CursorKeyframe> keyframes; // by arrive, ascending
    double aspect = 1;                     // screen width / height
    std::vector<double> setOffs;           // ascending

    KeyframePath() = default;
    // Sorts the keyframes by arrive (stable) and finds the set-offs of the samples (which the
    // callers clean with a minimum stop of 0.05 s first) with stillness 0.3 s and reach 0.008.
    KeyframePath(std::vector<CursorKeyframe> keyframes, double aspect, std::span<const CursorSample> samples);

    // Where the pointer is: the centre of the screen without keyframes, the first keyframe
    // before it arrives, the last after it. O(log n).
    PathPoint position(double t) const;
    // position() as the target of a smoothed path: a copy of this path that remembers where
    // the last answer came from, so that times asked in order cost O(1) each.
    CursorPath::Target target() const;
    // When the move from keyframe i to i + 1 starts; i + 1 must be a keyframe.
    double leaves(std::size_t i) const;
    // leaves(i) for every keyframe but the last.
    std::vector<double> departures() const;
    // The drawn shape of the move out of keyframe i: n + 1 points at linear progress j / n
    // (n at least 1); none from the last keyframe.
    std::vector<PathPoint> movePoints(std::size_t i, int n) const;
    // The point of the move out of keyframe i at (eased) progress p.
    PathPoint travel(std::size_t i, double p) const;
    // The point of a looping rest at time t.
    PathPoint circling(const CursorKeyframe& k, double t) const;

    // The times at which the recorded pointer set off after resting at least `stillness`
    // seconds and then travelled at least `reach` (screen fractions), ascending.
    static std::vector<double> findSetOffs(std::span<const CursorSample> samples, double stillness, double reach);

    // Tidies a hand-edited list: keeps the first, the last and the keyframes with a click,
    // merges keyframes less than 20 screen points apart, and times every move by its length.
    static std::vector<CursorKeyframe> cleanedUp(std::vector<CursorKeyframe> keyframes, std::span<const double> clicks,
                                                 double screenWidth, double aspect);
};

// Keyframes sorted by arrive, equal times keeping their order.
void sortByArrival(std::vector<CursorKeyframe>& keyframes);

} // namespace qc
