/*
 * Walks whole multiples of the timecode's ruler step across the visible stretch, stopping at the
 * video's end or past the right edge.
 */
#include "editorui/model/RulerTicks.h"

#include "model/timecode/Timecode.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

std::vector<RulerTick> rulerTicks(double pps, double width, double scrollX, double duration, int frameRate)
{
    std::vector<RulerTick> ticks;
    if (!(pps > 0))
        return ticks;
    Timecode timecode;
    timecode.fps = frameRate < 2 ? 1 : frameRate;
    const double step = timecode.rulerStep(pps, 60);
    if (!(step > 0))
        return ticks;
    // Starts up to one step before the 30-point margin. Multiplying the index, rather than adding
    // steps, keeps rounding errors from building up.
    for (auto i = static_cast<long long>(std::max(std::floor((scrollX - 30) / pps / step), 0.0));; ++i) {
        const double t = step * double(i);
        if (t > duration + 0.001)
            break;
        const double x = pps * t - scrollX;
        if (x > width + 30)
            break;
        ticks.push_back({t, x, timecode.rulerLabel(t), i == 0});
    }
    return ticks;
}

} // namespace qc::editorui
