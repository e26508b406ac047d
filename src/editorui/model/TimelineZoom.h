#pragma once

#include <optional>

namespace qc::editorui {

// The timeline's horizontal view state and the operations that change it: zooming about an
// anchor, the wheel and touchpad, following the playhead, the zoom slider's scale. Plain
// numbers, so every rule can be checked without a window.
struct TimelineView {
    // Magnification; 1 fits the whole edited video in the visible lane width.
    double zoom = 1;
    // Horizontal scroll in points, stored unclamped and clamped on use.
    double scroll = 0;
    // The zoom when the running pinch began.
    std::optional<double> pinchStartZoom;
    // Last measured visible lane width.
    double timelineWidth = 0;

    // Whether the view is zoomed in far enough to scroll and follow the playhead.
    bool zoomedIn() const { return zoom > 1.001; }
    double clampedScroll() const;
};

// The largest magnification: 400 points per second of edited video, and never below 1.
double zoomUpperBound(double duration, double timelineWidth);

// Sets the magnification, keeping the output time under lane-area x `anchor` in place.
void zoomTimeline(TimelineView& view, double duration, double target, double anchor);

// One wheel or touchpad event over the lanes.
struct WheelInput {
    // Touchpad pixels (true) or wheel lines (false).
    bool precise = false;
    double dx = 0;
    double dy = 0;
    bool control = false;
};

// Zooms (Ctrl held) or scrolls sideways; false when the event should scroll the lanes
// vertically instead.
bool handleScroll(TimelineView& view, double duration, bool draggingBlock, const WheelInput& input, double x);

// One step of a pinch with the gesture's total magnification so far.
void pinch(TimelineView& view, double duration, bool draggingBlock, double magnification, double anchor);
void endPinch(TimelineView& view);

// Keeps the playhead in view while playing zoomed in: when it leaves on the left or comes
// within 20 pt of the right edge, the view jumps to put it 40 pt from the left.
void followPlayhead(TimelineView& view, bool playing, double pps, double outputTime);

// The thin bar showing where the visible stretch lies, in lane-area coordinates.
struct ScrollIndicator {
    double x = 0;
    double width = 0;
};
std::optional<ScrollIndicator> scrollIndicator(const TimelineView& view, double width);

// The zoom slider works on ln(zoom) from 0 to this bound.
double zoomSliderUpper(double duration, double timelineWidth);

} // namespace qc::editorui
