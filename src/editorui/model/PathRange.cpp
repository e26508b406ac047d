/*
 * Places the in and out brackets on the ruler and computes the steps of dragging one. The live
 * range of a step is what pathRangeBar shows in place of the set range.
 */
#include "editorui/model/PathRange.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

PathRangeBar pathRangeBar(const std::optional<PathSpan>& range, const std::optional<PathSpan>& live, double duration,
                          double pps)
{
    PathRangeBar bar;
    // Keeps the fallback range from being empty when the duration is zero.
    const double d = std::max(duration, 0.001);
    const PathSpan shown = live ? *live : range ? *range : PathSpan{0, d};
    bar.lower = shown.lower;
    bar.upper = shown.upper;
    bar.inX = shown.lower * pps;
    bar.outX = shown.upper * pps;
    bar.total = pps * duration;
    bar.set = range.has_value();
    // A set range has its grips centred on its ends; otherwise they lie inside them, the left one
    // covering 0 to 12.
    bar.inBracketX = bar.set ? bar.inX - PathRangeBar::grip / 2 : bar.inX;
    bar.outBracketX = bar.set ? bar.outX - PathRangeBar::grip / 2 : bar.outX - PathRangeBar::grip;
    return bar;
}

BracketStep dragBracket(bool leading, const PathSpan& start, const std::optional<PathSpan>& live, double translation,
                        double pps, double playhead, double duration)
{
    const double d = std::max(duration, 0.001);
    double t = (leading ? start.lower : start.upper) + translation / std::max(pps, 0.001);
    if (pps * std::abs(t - playhead) < 6)
        t = playhead;
    BracketStep step;
    step.time = t;
    if (leading) {
        const double upper = live ? live->upper : start.upper;
        // Holds the shown start 0.2 s before the end: with the end at 5, a drag to 4.9 shows 4.8.
        step.live = {std::min(upper - 0.2, std::max(t, 0.0)), upper};
    } else {
        const double lower = live ? live->lower : start.lower;
        step.live = {lower, std::max(std::min(d, t), lower + 0.2)};
    }
    return step;
}

} // namespace qc::editorui
