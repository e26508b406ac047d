/*
 * Changes the timeline's magnification and scroll in response to the wheel, a pinch and playback,
 * and derives the scroll bar and slider range from them. Wheel zoom and pinch both end in
 * zoomTimeline, which holds the limits and the anchor rule. The stored scroll may be out of range
 * after a width change, so readers clamp it first.
 */
#include "editorui/model/TimelineZoom.h"

#include "editorui/model/TimelineGeometry.h"

#include <algorithm>
#include <cmath>

namespace qc::editorui {

using M = TimelineMetrics;

double TimelineView::clampedScroll() const
{
    return std::min(std::max(scroll, 0.0), maxScroll(timelineWidth, zoom));
}

double zoomUpperBound(double duration, double timelineWidth)
{
    if (timelineWidth <= 0)
        return 1;
    // A 60 s video in 800 pt may reach 400 * 60 / 800 = 30; a 1 s one gives 0.5 and stays at 1.
    return std::max(M::maxPointsPerSecond * duration / timelineWidth, 1.0);
}

void zoomTimeline(TimelineView& view, double duration, double target, double anchor)
{
    const double w = view.timelineWidth;
    // The negated comparisons also turn away NaN, which a plain <= 0 would let through.
    if (!(w > 0) || !(duration > 0) || !std::isfinite(target) || !(target > 0) || !std::isfinite(anchor))
        return;
    const double next = std::min(std::max(target, 1.0), zoomUpperBound(duration, w));
    const double old = std::isfinite(view.zoom) && view.zoom >= 1 ? view.zoom : 1.0;
    if (next == view.zoom)
        return;
    const double s = view.clampedScroll();
    view.zoom = next;
    // With zoom 1 to 2, no scroll and the anchor at 216, the content point 200 moves to 400, so
    // the scroll becomes 16 + 400 - 216 = 200.
    const double kept = M::inset + next * (anchor + s - M::inset) / old - anchor;
    view.scroll = std::min(maxScroll(w, next), std::max(kept, 0.0));
}

bool handleScroll(TimelineView& view, double duration, bool draggingBlock, const WheelInput& input, double x)
{
    if (draggingBlock)
        return false;
    if (input.control) {
        const double k = input.precise ? 0.01 : 0.1;
        zoomTimeline(view, duration, view.zoom * std::exp(k * input.dy), x);
        return true;
    }
    if (!view.zoomedIn())
        return false;
    const bool horizontal = std::abs(input.dy) <= std::abs(input.dx);
    // Mostly vertical touchpad movement is left to the lanes, while a vertical mouse wheel scrolls
    // sideways once zoomed in.
    if (input.precise && !horizontal)
        return false;
    const double d = horizontal ? input.dx : input.dy;
    if (d == 0)
        return false;
    const double s = view.clampedScroll();
    const double next = input.precise ? s - d : s - 10 * d;
    view.scroll = std::min(std::max(next, 0.0), maxScroll(view.timelineWidth, view.zoom));
    return true;
}

void pinch(TimelineView& view, double duration, bool draggingBlock, double magnification, double anchor)
{
    if (draggingBlock)
        return;
    // The magnification is a running total, so it multiplies the starting zoom: from 2, steps of
    // 1.2 and 1.5 give 2.4 and 3. endPinch must clear the start before the next gesture.
    const double start = view.pinchStartZoom.value_or(view.zoom);
    view.pinchStartZoom = start;
    zoomTimeline(view, duration, start * magnification, anchor);
}

void endPinch(TimelineView& view)
{
    view.pinchStartZoom.reset();
}

void followPlayhead(TimelineView& view, bool playing, double pps, double outputTime)
{
    if (!playing || !view.zoomedIn() || !(pps > 0))
        return;
    const double w = view.timelineWidth;
    const double x = pps * outputTime;
    const double s = view.clampedScroll();
    if (x < s || x > s + w - 20)
        view.scroll = std::min(maxScroll(w, view.zoom), std::max(x - 40, 0.0));
}

std::optional<ScrollIndicator> scrollIndicator(const TimelineView& view, double width)
{
    if (!view.zoomedIn())
        return std::nullopt;
    // The bar keeps at least 24 pt, and its travel shrinks to match so that full scroll still ends
    // at the right edge.
    const double r = std::max(width / view.zoom, 24.0);
    const double s = std::min(std::max(view.scroll, 0.0), maxScroll(width, view.zoom));
    return ScrollIndicator{M::inset + (width - r) * s / std::max(width * view.zoom - width, 1.0), r};
}

double zoomSliderUpper(double duration, double timelineWidth)
{
    double q = M::maxPointsPerSecond * duration;
    if (timelineWidth > 1)
        q /= timelineWidth;
    if (q < 1)
        return 0.01;
    return std::max(std::log(q), 0.01);
}

} // namespace qc::editorui
