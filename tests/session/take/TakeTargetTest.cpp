/*
 * Checks how a request to record a display, window or area becomes the rectangles, filter and
 * follow function of a take, and how a window or screen is looked up for a rectangle. The tables
 * of cases run resolveTarget over the same made-up desktop, with window frames served from a map,
 * so no real display is queried. Each request carries 77 as the process whose own windows are kept
 * out.
 */
#include "session/take/TakeTarget.h"
#include "session/take/WindowLookups.h"

#include <gtest/gtest.h>

#include <map>

namespace qc {
namespace {

// Serves window frames from a map that a test can change after resolving, which is how a window is
// moved or closed here. An id missing from the map gives nullopt, as for a window that is gone.
class Frames : public ContentSource {
public:
    std::map<std::uint32_t, QRectF> frames;
    Result<ShareableContent, std::string> list() override { return ShareableContent{}; }
    std::optional<QRectF> windowFrame(std::uint32_t id) override
    {
        const auto it = frames.find(id);
        return it == frames.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::uint32_t> mainDisplay() override { return std::nullopt; }
};

// The default process 500 differs from the 77 that stands for the recorder itself, so a window
// made here is a candidate unless a test says otherwise.
x11::WindowInfo window(std::uint32_t id, x11::Rect frame, std::int32_t pid = 500, std::string app = "Editor")
{
    x11::WindowInfo w;
    w.id = id;
    w.pid = pid;
    w.appName = std::move(app);
    w.frame = frame;
    w.onScreen = true;
    return w;
}

// The displays stand side by side and meet at x = 1920. Window 40 lies wholly on the left one and
// covers x 100 to 900 and y 100 to 700.
ShareableContent twoDisplaysAndAWindow()
{
    ShareableContent content;
    x11::DisplayInfo left;
    left.id = 1;
    left.frame = {0, 0, 1920, 1080};
    x11::DisplayInfo right;
    right.id = 2;
    right.frame = {1920, 0, 1920, 1080};
    content.displays = {left, right};
    content.windows = {window(40, {100, 100, 800, 600})};
    return content;
}

struct ModeCase {
    const char* name;
    TargetRequest request;
    screen::CaptureTarget::Kind filter;
    QRectF capture;
    // The part to cut out, relative to the captured display or window; nullopt takes the whole of
    // it.
    std::optional<x11::Rect> source;
    FrameTarget::Kind frame;
    bool follows;
};

TEST(TakeTarget, EachModeGivesItsFilterRectanglesOutlineAndFollowing)
{
    const auto content = twoDisplaysAndAWindow();
    Frames frames;
    frames.frames[40] = QRectF(100, 100, 800, 600);
    const AreaSource screen{AreaSource::Kind::screen, 0};
    const AreaSource automatic{AreaSource::Kind::automaticWindow, 0};
    // A fractional area grows outward to whole pixels: x from 10.5 to 310.5 becomes 10 to 311, so
    // the width is 301. In the window case the source is measured from the window's corner: 200 -
    // 100 = 100 and 150 - 100 = 50.
    const std::vector<ModeCase> cases{
        {"display", {CaptureMode::display, 2u, {}, {}, screen, {}, 77}, screen::CaptureTarget::Kind::display,
         QRectF(1920, 0, 1920, 1080), std::nullopt, FrameTarget::Kind::display, false},
        {"unplugged display: the first", {CaptureMode::display, 9u, {}, {}, screen, {}, 77},
         screen::CaptureTarget::Kind::display, QRectF(0, 0, 1920, 1080), std::nullopt, FrameTarget::Kind::display,
         false},
        {"window", {CaptureMode::window, {}, 40u, {}, screen, {}, 77}, screen::CaptureTarget::Kind::window,
         QRectF(100, 100, 800, 600), std::nullopt, FrameTarget::Kind::window, true},
        {"area on a display", {CaptureMode::area, {}, {}, QRectF(10.5, 20, 300, 200), screen, {}, 77},
         screen::CaptureTarget::Kind::display, QRectF(10, 20, 301, 200), x11::Rect{10, 20, 301, 200},
         FrameTarget::Kind::area, false},
        {"area in the window under it", {CaptureMode::area, {}, {}, QRectF(200, 150, 300, 200), automatic, {}, 77},
         screen::CaptureTarget::Kind::window, QRectF(200, 150, 300, 200), x11::Rect{100, 50, 300, 200},
         FrameTarget::Kind::area, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto resolved = resolveTarget(c.request, content, frames);
        // The message is evaluated only when the check fails, and then the variant holds the
        // failure, so this std::get doesn't throw.
        ASSERT_TRUE(std::holds_alternative<TakeTarget>(resolved)) << std::get<TargetFailure>(resolved).error;
        const auto& t = std::get<TakeTarget>(resolved);
        EXPECT_EQ(t.capture.kind, c.filter);
        EXPECT_EQ(t.captureRect, c.capture);
        EXPECT_EQ(t.sourceRect, c.source);
        EXPECT_EQ(t.frame.kind, c.frame);
        EXPECT_EQ(bool(t.follow), c.follows);
        EXPECT_EQ(t.pixelSize.width, c.capture.width());
        if (c.filter == screen::CaptureTarget::Kind::display) {
            EXPECT_EQ(t.capture.keepOutProcess, 77) << "our own windows stay out of a display recording";
        }
    }
}

TEST(TakeTarget, AWindowAreaFollowsTheWindowWhenItMoves)
{
    const auto content = twoDisplaysAndAWindow();
    Frames frames;
    frames.frames[40] = QRectF(100, 100, 800, 600);
    TargetRequest request{CaptureMode::area, {}, {}, QRectF(200, 150, 300, 200), {AreaSource::Kind::explicitWindow, 40}, {}, 77};
    auto resolved = resolveTarget(request, content, frames);
    ASSERT_TRUE(std::holds_alternative<TakeTarget>(resolved));
    frames.frames[40] = QRectF(400, 300, 800, 600);
    // The area keeps its offset of (100, 50) from the window's corner, so a corner at (400, 300)
    // puts it at (500, 350). The function reads frames anew at each call, so frames must outlive
    // the resolved target.
    EXPECT_EQ(std::get<TakeTarget>(resolved).follow(), QRectF(500, 350, 300, 200));
    frames.frames.clear();
    // A window that has gone gives no rectangle, not the last one known.
    EXPECT_FALSE(std::get<TakeTarget>(resolved).follow());
}

TEST(TakeTarget, UnresolvableTargetsSayWhatToDo)
{
    auto content = twoDisplaysAndAWindow();
    Frames frames;
    frames.frames[40] = QRectF(100, 100, 800, 600);
    const AreaSource automatic{AreaSource::Kind::automaticWindow, 0};
    struct Case {
        TargetRequest request;
        ShareableContent content;
        std::string error;
        std::string log;
        TargetFailure::Then then;
    };
    ShareableContent empty;
    // An area at (50, 50) starts outside window 40, whose corner is (100, 100), so both ways of
    // choosing a window refuse it. The area at (-900, -900) touches neither display and is treated
    // like no selection at all.
    const std::vector<Case> cases{
        {{CaptureMode::display, {}, {}, {}, {}, {}, 77}, empty, "No display found.", "", TargetFailure::Then::nothing},
        {{CaptureMode::window, {}, 41u, {}, {}, {}, 77}, content, "That window is gone. Pick another one.", "",
         TargetFailure::Then::refreshWindows},
        {{CaptureMode::area, {}, {}, QRectF(50, 50, 300, 200), automatic, {}, 77}, content,
         "No window holds the whole area, so nothing was recorded. Put the area inside the window to record.",
         "recording didn't start: no window holds (50, 50, 300 x 200) (window under the area)",
         TargetFailure::Then::nothing},
        {{CaptureMode::area, {}, {}, QRectF(50, 50, 300, 200), {AreaSource::Kind::explicitWindow, 40}, {}, 77},
         content,
         "No window holds the whole area, so nothing was recorded. Put the area inside the window to record.",
         "recording didn't start: no window holds (50, 50, 300 x 200) (window 40)", TargetFailure::Then::nothing},
        {{CaptureMode::area, {}, {}, std::nullopt, {}, {}, 77}, content, "Select the area to record first.", "",
         TargetFailure::Then::pickRegion},
        {{CaptureMode::area, {}, {}, QRectF(-900, -900, 100, 100), {}, {}, 77}, content,
         "Select the area to record first.", "", TargetFailure::Then::pickRegion},
    };
    for (const auto& c : cases) {
        auto resolved = resolveTarget(c.request, c.content, frames);
        ASSERT_TRUE(std::holds_alternative<TargetFailure>(resolved));
        const auto& f = std::get<TargetFailure>(resolved);
        EXPECT_EQ(f.error, c.error);
        EXPECT_EQ(f.logLine, c.log);
        EXPECT_EQ(f.then, c.then);
    }
}

// The list runs from front to back. For this area the first four are passed over in turn: own
// process, fully transparent, dock layer, and too small, since the area reaches 210 and the window
// ends at 100.
TEST(WindowLookups, TheWindowHoldingAnAreaIsTheFrontmostOtherNormalVisibleOne)
{
    auto ours = window(1, {0, 0, 1000, 1000}, 77);
    auto transparent = window(2, {0, 0, 1000, 1000});
    transparent.alpha = 0.0;
    auto dock = window(3, {0, 0, 1000, 1000});
    dock.layer = x11::Layer::dock;
    auto small = window(4, {0, 0, 100, 100});
    auto editor = window(5, {0, 0, 1000, 1000}, 500, "Editor");
    editor.appInstance = "org.example.editor";
    auto shell = window(6, {0, 0, 1000, 1000}, 501, "Shell");
    const std::vector<x11::WindowInfo> list{ours, transparent, dock, small, editor, shell};
    const QRectF area(10, 10, 200, 200);
    EXPECT_EQ(windowContaining(area, list, 77)->id, 5u);
    // The wanted window may be named by application, with case and outer spaces ignored, by id, or
    // by application instance. An id must match whole, so 60 doesn't find window 6, and a blank
    // name finds nothing.
    EXPECT_EQ(windowContaining(area, list, 77, std::string("  SHELL "))->id, 6u);
    EXPECT_EQ(windowContaining(area, list, 77, std::string("6"))->id, 6u);
    EXPECT_FALSE(windowContaining(area, list, 77, std::string("60")));
    EXPECT_EQ(windowContaining(area, list, 77, std::string("org.example.editor"))->id, 5u);
    EXPECT_FALSE(windowContaining(area, list, 77, std::string("   ")));
    // The area reaches 1010, 10 pixels past the windows' edge, which is more than the tolerance
    // allows.
    EXPECT_FALSE(windowContaining(QRectF(990, 990, 20, 20), list, 77));
    EXPECT_TRUE(windowContaining(QRectF(-0.5, 0, 1000.5, 1000), list, 77)) << "half a pixel out still counts";
}

TEST(WindowLookups, TheScreenOfARectangleSharesTheMostWithItAndTheEarlierWinsATie)
{
    const auto displays = twoDisplaysAndAWindow().displays;
    // The rectangle covers x 1800 to 2200: 120 pixels on the left display and 280 on the right.
    // The next one has 100 on each, so the earlier display wins, as it also does when nothing is
    // shared.
    EXPECT_EQ(screenFrame(QRectF(1800, 0, 400, 100), displays), QRectF(1920, 0, 1920, 1080));
    EXPECT_EQ(screenFrame(QRectF(1820, 0, 200, 100), displays), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(screenFrame(QRectF(-500, -500, 10, 10), displays), QRectF(0, 0, 1920, 1080));
    EXPECT_FALSE(screenFrame(QRectF(0, 0, 10, 10), {}));
}

} // namespace
} // namespace qc
