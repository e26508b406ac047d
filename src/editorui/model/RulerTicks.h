#pragma once

#include <string>
#include <vector>

namespace qc::editorui {

// One labelled tick of the time ruler. `x` is measured from the visible lanes' left edge.
struct RulerTick {
    double time = 0;
    double x = 0;
    std::string label;
    // The tick at time 0 has its label starting at the tick rather than centred on it, so it
    // does not hang over the content's start.
    bool leftAnchored = false;
};

// The ticks of the visible stretch of the ruler: at least 60 pt apart on a frame or whole
// second step, from just left of the view to just past its right edge, never past the end.
std::vector<RulerTick> rulerTicks(double pps, double width, double scrollX, double duration, int frameRate);

} // namespace qc::editorui
