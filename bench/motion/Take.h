#pragma once

#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorTrack.h"

#include <utility>
#include <vector>

namespace qc::bench {

// A synthetic take at the density of a busy hour, scaled to its length: like the tracker, a
// pointer sample for each motion, 240 a second while the pointer moves and a point of tremor
// now and then while it rests, about 2,000 clicks, 20,000 key presses in bursts after clicks with a caret sample for
// each typed character, a click target per click, occasional circling gestures, and a voice
// envelope at 0.02 s.
struct Take {
    double duration = 0;
    CursorTrack track;
    std::vector<float> envelope;
    std::vector<std::pair<double, double>> cuts;
};

Take makeTake(double minutes);

} // namespace qc::bench
