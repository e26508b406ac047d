/*
 * Checks how the timeline's view state, a zoom factor and a scroll offset, reacts to wheel, pinch,
 * playhead and slider. Each test builds a TimelineView, passes it through the free functions that
 * change it in place, and reads the fields back or turns them into a LaneFrame to compare times
 * and points a second. The functions share that one view, so successive calls in a test build on
 * each other.
 */
#include "editorui/model/TimelineZoom.h"

#include "editorui/model/TimelineGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::editorui {
namespace {

// The usual width of 968 is what LaneFrame::make leaves of a 1000 pt timeline after 16 pt on
// either side, so views and frames agree.
TimelineView viewOf(double width, double zoom = 1, double scroll = 0)
{
    TimelineView view;
    view.timelineWidth = width;
    view.zoom = zoom;
    view.scroll = scroll;
    return view;
}

TEST(TimelineZoom, UpperBoundStopsAtFourHundredPointsASecond)
{
    auto view = viewOf(968);
    // Far more zoom than the limit allows. For 10 s the limit is 400 * 10 = 4000 pt of content,
    // which is a zoom of 4000 / 968, about 4.13.
    for (int i = 0; i < 200; ++i)
        handleScroll(view, 10, false, {false, 0, 1, true}, 500);
    EXPECT_NEAR(view.zoom, 4000.0 / 968, 1e-9);
    EXPECT_NEAR(LaneFrame::make(1000, view.zoom, view.scroll, 10).pps, 400, 1e-9);
    // A 1 s video in 400 pt already shows 400 pt a second: no zoom, the wheel goes on.
    auto shortView = viewOf(400);
    EXPECT_TRUE(handleScroll(shortView, 1, false, {false, 0, 1, true}, 100));
    EXPECT_DOUBLE_EQ(shortView.zoom, 1);
    // With control the wheel counts as used even though the zoom cannot grow; without it, an
    // unzoomed view has nothing to scroll and reports the wheel as unused.
    EXPECT_FALSE(handleScroll(shortView, 1, false, {false, 0, 3, false}, 100));
}

TEST(TimelineZoom, ControlScrollSteps)
{
    struct Case {
        bool precise;
        double factor;
    } cases[] = {{false, std::exp(0.1)}, {true, std::exp(0.01)}};
    for (const auto& c : cases) {
        auto view = viewOf(968);
        EXPECT_TRUE(handleScroll(view, 60, false, {c.precise, 0, 1, true}, 300));
        EXPECT_NEAR(view.zoom, c.factor, 1e-12) << c.precise;
    }
}

TEST(TimelineZoom, AnchorKeepsTimeUnderPointer)
{
    const double duration = 60;
    auto view = viewOf(968);
    // 700 is 684 pt into the lanes, so at zoom 1 the time there is 684 / 968 * 60, about 42.4 s.
    // The targets go up and down on one view, so drift would add up and show.
    const double anchor = 700;
    const double before = LaneFrame::make(1000, view.zoom, view.scroll, duration).timeAt(anchor);
    for (double target : {1.7, 3.2, 9.0, 2.5, 14.0}) {
        zoomTimeline(view, duration, target, anchor);
        const auto frame = LaneFrame::make(1000, view.zoom, view.scroll, duration);
        EXPECT_NEAR(frame.timeAt(anchor), before, 1e-9) << target;
    }
    zoomTimeline(view, duration, 1, anchor);
    EXPECT_DOUBLE_EQ(view.zoom, 1);
    EXPECT_DOUBLE_EQ(view.scroll, 0);
}

TEST(TimelineZoom, ZoomIgnoresBadInput)
{
    auto view = viewOf(968, 2, 100);
    for (double target : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        zoomTimeline(view, 60, target, 10);
        EXPECT_DOUBLE_EQ(view.zoom, 2);
    }
    // A zero duration or an unmeasured width must leave the zoom alone too.
    zoomTimeline(view, 0, 3, 10);
    auto unmeasured = viewOf(0);
    zoomTimeline(unmeasured, 60, 3, 10);
    EXPECT_DOUBLE_EQ(view.zoom, 2);
    EXPECT_DOUBLE_EQ(unmeasured.zoom, 1);
}

TEST(TimelineZoom, WheelAndTouchpadScrolling)
{
    struct Case {
        const char* what;
        double zoom;
        WheelInput input;
        bool used;
        double scroll;
    } cases[] = {
        {"barely zoomed: vertical scroll", 1.0005, {false, 0, -1, false}, false, 500},
        {"mouse wheel scrolls sideways 10 pt a line", 3, {false, 0, -2, false}, true, 520},
        {"touchpad swipe sideways", 3, {true, -30, 4, false}, true, 530},
        {"mostly vertical touchpad: vertical scroll", 3, {true, 2, 30, false}, false, 500},
        {"no movement", 3, {true, 0, 0, false}, false, 500},
        {"clamped at the end", 3, {true, -5000, 0, false}, true, 968 * 2},
        {"clamped at the start", 3, {false, 0, 100, false}, true, 0},
    };
    for (const auto& c : cases) {
        // Each case starts at scroll 500. At zoom 3 the content is 3 * 968 wide, so the scroll
        // ends at 2 * 968; two wheel lines down give 500 + 20 = 520.
        auto view = viewOf(968, c.zoom, 500);
        EXPECT_EQ(handleScroll(view, 60, false, c.input, 300), c.used) << c.what;
        EXPECT_DOUBLE_EQ(view.scroll, c.scroll) << c.what;
    }
}

TEST(TimelineZoom, BlockDragFreezesTheView)
{
    auto view = viewOf(968, 2, 50);
    EXPECT_FALSE(handleScroll(view, 60, true, {false, 0, 1, true}, 100));
    pinch(view, 60, true, 3, 100);
    EXPECT_DOUBLE_EQ(view.zoom, 2);
    EXPECT_DOUBLE_EQ(view.scroll, 50);
}

TEST(TimelineZoom, PinchScalesFromItsStart)
{
    auto view = viewOf(968);
    pinch(view, 60, false, 1.5, 300);
    // The factor counts from the start of the pinch, so 1.5 and then 2.0 give 2.0, not 3.0.
    // endPinch makes the current zoom the next start: 2.0 * 1.5 = 3.0.
    pinch(view, 60, false, 2.0, 300);
    EXPECT_DOUBLE_EQ(view.zoom, 2.0);
    endPinch(view);
    pinch(view, 60, false, 1.5, 300);
    EXPECT_DOUBLE_EQ(view.zoom, 3.0);
}

TEST(TimelineZoom, FollowingThePlayhead)
{
    // 60 s at zoom 4 in 968 pt: 64.53 pt a second.
    const double pps = 968 * 4 / 60.0;
    auto view = viewOf(968, 4, 0);
    followPlayhead(view, true, pps, 10); // 645 pt: in view
    EXPECT_DOUBLE_EQ(view.scroll, 0);
    // The right limit is 968 - 20 = 948, so 968 triggers a scroll to 928, which leaves the
    // playhead 40 pt from the left edge.
    followPlayhead(view, true, pps, 15); // 968 pt: past the right edge less 20
    EXPECT_DOUBLE_EQ(view.scroll, pps * 15 - 40);
    followPlayhead(view, true, pps, 2); // sought behind the left edge
    EXPECT_DOUBLE_EQ(view.scroll, pps * 2 - 40);
    followPlayhead(view, false, pps, 40); // paused: stays
    EXPECT_DOUBLE_EQ(view.scroll, pps * 2 - 40);
    auto fitted = viewOf(968, 1.0005, 0);
    // 59 s lies at about 952 pt, past the 948 limit, so it is the nearly unzoomed view that
    // prevents the scroll.
    followPlayhead(fitted, true, 968 / 60.0, 59);
    EXPECT_DOUBLE_EQ(fitted.scroll, 0);
}

TEST(TimelineZoom, ScrollIndicatorAndSlider)
{
    EXPECT_FALSE(scrollIndicator(viewOf(968, 1.0005), 968));
    // 968 * 3 is the furthest scroll at zoom 4, and the indicator is a quarter of the lanes wide:
    // 968 / 4 = 242.
    const auto end = *scrollIndicator(viewOf(968, 4, 968 * 3), 968);
    EXPECT_DOUBLE_EQ(end.width, 242);
    EXPECT_DOUBLE_EQ(end.x + end.width, 16 + 968); // at the right end of the lanes
    // In proportion it would be under 1 pt wide, so the minimum of 24 applies.
    EXPECT_DOUBLE_EQ(scrollIndicator(viewOf(968, 1000), 968)->width, 24);

    EXPECT_DOUBLE_EQ(zoomSliderUpper(10, 0), std::log(4000.0));  // unmeasured: undivided
    EXPECT_DOUBLE_EQ(zoomSliderUpper(10, 968), std::log(4000.0 / 968));
    // Half a second allows only 200 pt, less than the 968 available; the logarithm would be
    // negative, so the floor of 0.01 takes over.
    EXPECT_DOUBLE_EQ(zoomSliderUpper(0.5, 968), 0.01); // nothing to zoom: never an empty range
}

} // namespace
} // namespace qc::editorui
