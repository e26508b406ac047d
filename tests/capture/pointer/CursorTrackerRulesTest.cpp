// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "capture/pointer/CursorTracker.h"
#include "platform/accessibility/AccessibilitySwitch.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>

#include <unistd.h>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"
#include "support/EventLoop.h"
#include "TrackerJournal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace qc {
namespace {

using test::spinEventLoop;

// Plain X windows, left alone by the window manager, that stand for other applications.
class Windows {
public:
    Windows() : display_(XOpenDisplay(nullptr)) {}
    ~Windows()
    {
        for (Window window : made_)
            XDestroyWindow(display_, window);
        XCloseDisplay(display_);
    }

    Window make(int x, int y, int size, const char* appClass, long pid, unsigned int cursorShape = 0)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        unsigned long mask = CWOverrideRedirect;
        if (cursorShape != 0) {
            attributes.cursor = XCreateFontCursor(display_, cursorShape);
            mask |= CWCursor;
        }
        const Window window = XCreateWindow(display_, DefaultRootWindow(display_), x, y, size, size, 0,
                                            CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
        XClassHint hint{const_cast<char*>("instance"), const_cast<char*>(appClass)};
        XSetClassHint(display_, window, &hint);
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapRaised(display_, window);
        XSync(display_, False);
        made_.push_back(window);
        return window;
    }

    void setApplicationId(Window window, const std::string& id)
    {
        XChangeProperty(display_, window, XInternAtom(display_, "_GTK_APPLICATION_ID", False),
                        XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(id.data()), int(id.size()));
        XSync(display_, False);
    }

    // What the window manager does when a window takes the focus.
    void activate(Window window)
    {
        const unsigned long id = window;
        XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_ACTIVE_WINDOW", False),
                        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        XSync(display_, False);
    }

private:
    Display* display_;
    std::vector<Window> made_;
};

std::vector<std::string> names(const std::vector<AppSwitch>& apps)
{
    std::vector<std::string> result;
    for (const AppSwitch& app : apps)
        result.push_back(app.name);
    return result;
}

TEST(CursorTracker, KeepsPositionsOutsideTheRectangleAndLeavesOutPressesInTheIgnoredArea)
{
    test::FakeInput user;
    user.moveTo(100, 50);
    CursorTracker tracker;
    tracker.ignoredClickAreas = [](double) { return std::vector<QRectF>{QRectF(450, 0, 100, 100)}; };
    // Each step waits until the tracker has recorded what the last one did, however late a busy
    // machine lets it read its input.
    test::TrackerJournal journal;
    const auto sampledAt = [&](double x, double y) {
        return journal.waitFor([&](const TakeRecords& r) {
            return std::any_of(r.samples.begin(), r.samples.end(),
                               [&](const CursorSample& s) { return std::abs(s.x - x) < 1e-9 && std::abs(s.y - y) < 1e-9; });
        });
    };
    tracker.start(QRectF(0, 0, 400, 200), {}, journal.writer());
    ASSERT_TRUE(sampledAt(0.25, 0.25)) << "no sample where the pointer started";
    user.moveTo(500, 50);
    ASSERT_TRUE(sampledAt(1.25, 0.25)) << "no sample outside the rectangle";
    user.click(1);
    user.moveTo(100, 150);
    ASSERT_TRUE(sampledAt(0.25, 0.75));
    // A side button: the window manager opens its menus for right and middle presses on the
    // desktop, and a menu holds the pointer. Its release, read after the press in the ignored
    // area, shows that press was read too.
    user.click(8);
    ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) { return !r.releases.empty(); })) << "the side button";
    const auto result = tracker.stop();

    ASSERT_GE(result.samples.size(), 4u);
    EXPECT_DOUBLE_EQ(result.samples.front().x, 0.25);
    EXPECT_DOUBLE_EQ(result.samples.front().y, 0.25);
    EXPECT_DOUBLE_EQ(result.samples[1].x, 1.25);  // not clamped
    EXPECT_DOUBLE_EQ(result.samples.back().y, 0.75);
    // The press in the ignored area is gone, release and click target with it.
    ASSERT_EQ(result.clicks.size(), 1u);
    ASSERT_EQ(result.releases.size(), 1u);
    EXPECT_EQ(result.clicks[0].button, 3);
    EXPECT_DOUBLE_EQ(result.clicks[0].x, 0.25);
    EXPECT_DOUBLE_EQ(result.clicks[0].y, 0.75);
    EXPECT_TRUE(result.clickTargets.empty());
}

// The server stamps its events to the millisecond; a move made within a millisecond of the
// position the tracker read as it started still comes after it.
TEST(CursorTracker, APositionReadAtTheStartComesBeforeAMoveMadeAtOnce)
{
    test::FakeInput user;
    for (int round = 0; round < 40; ++round) {
        user.moveTo(100, 50);
        CursorTracker tracker;
        test::TrackerJournal journal;
        tracker.start(QRectF(0, 0, 400, 200), {}, journal.writer());
        user.moveTo(500, 50);
        ASSERT_TRUE(journal.waitFor([](const TakeRecords& r) {
            return std::any_of(r.samples.begin(), r.samples.end(), [](const CursorSample& s) { return s.x > 1; });
        })) << "round " << round << ": the move was never recorded";
        const auto result = tracker.stop();
        ASSERT_GE(result.samples.size(), 2u);
        ASSERT_DOUBLE_EQ(result.samples.front().x, 0.25) << "round " << round << ": the move came first";
        for (std::size_t i = 1; i < result.samples.size(); ++i)
            ASSERT_DOUBLE_EQ(result.samples[i].x, 1.25) << "round " << round;
    }
}

TEST(CursorTracker, RecordsEachApplicationSwitchOnceAndNotItsOwn)
{
    Windows windows;
    const Window alpha = windows.make(0, 0, 10, "Alpha", 40001);
    const Window alphaToo = windows.make(20, 0, 10, "Alpha", 40001);
    const Window beta = windows.make(40, 0, 10, "Beta", 40002);
    const Window own = windows.make(60, 0, 10, "Quellcast", getpid());
    windows.setApplicationId(beta, "org.example.Beta");

    for (const bool recordsOwnApp : {false, true}) {
        windows.activate(alpha);
        CursorTracker tracker;
        tracker.recordsOwnApp = recordsOwnApp;
        // Each switch that is recorded is waited for before the next, however late a busy
        // machine lets the tracker read it; the last one, to Beta, shows every one before it was
        // read.
        test::TrackerJournal journal;
        const auto switches = [&](std::size_t count) {
            return journal.waitFor([&](const TakeRecords& r) { return r.apps.size() >= count; });
        };
        tracker.start(QRectF(0, 0, 1920, 1080), {}, journal.writer());
        ASSERT_TRUE(switches(1)) << "the application active at the start";
        const std::vector<std::size_t> recordedAfter =
            recordsOwnApp ? std::vector<std::size_t>{1, 2, 3, 4, 5, 6} : std::vector<std::size_t>{1, 2, 3, 3, 3, 4};
        const std::vector<Window> order{alphaToo, beta, alpha, own, alpha, beta};
        for (std::size_t i = 0; i < order.size(); ++i) {
            windows.activate(order[i]);
            ASSERT_TRUE(switches(recordedAfter[i])) << "switch " << i;
        }
        const auto result = tracker.stop();
        const std::vector<std::string> expected =
            recordsOwnApp ? std::vector<std::string>{"Alpha", "Beta", "Alpha", "Quellcast", "Alpha", "Beta"}
                          : std::vector<std::string>{"Alpha", "Beta", "Alpha", "Beta"};
        EXPECT_EQ(names(result.apps), expected) << "recordsOwnApp " << recordsOwnApp;
        ASSERT_GE(result.apps.size(), 2u);
        EXPECT_EQ(result.apps[0].bundleID, std::nullopt);
        EXPECT_EQ(result.apps[1].bundleID, std::optional<std::string>("org.example.Beta"));
        EXPECT_TRUE(std::is_sorted(result.apps.begin(), result.apps.end(),
                                   [](const auto& a, const auto& b) { return a.t < b.t; }));
    }
}

TEST(CursorTracker, GivesEachPointerShapeOneIdForTheWholeTake)
{
    Windows windows;
    windows.make(500, 500, 100, "Shapes", 40003, 60 /* XC_hand2 */);
    test::FakeInput user;
    user.moveTo(400, 400);
    spinEventLoop(0.05);

    CursorTracker tracker;
    test::TrackerJournal journal;
    tracker.start(QRectF(0, 0, 1920, 1080), {}, journal.writer());
    // Each move waited for until the tracker has sampled the pointer there, with the shape it has
    // there (its shape changes reach the tracker apart from its moves).
    for (int x : {450, 550, 450, 550, 450}) {
        user.moveTo(x, 550);
        const bool hand = x > 500;
        ASSERT_TRUE(journal.waitFor([&](const TakeRecords& r) {
            return !r.samples.empty() && std::abs(r.samples.back().x - x / 1920.0) < 1e-9 &&
                   (r.samples.back().cursor != 0) == hand;
        })) << "no sample at " << x;
    }
    const auto result = tracker.stop();

    ASSERT_EQ(result.cursors.size(), 2u);
    std::vector<std::int64_t> shown;
    for (const CursorSample& sample : result.samples) {
        if (shown.empty() || shown.back() != sample.cursor)
            shown.push_back(sample.cursor);
    }
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 0, 1, 0}));
    EXPECT_NE(result.cursors[0].png, result.cursors[1].png);
}

TEST(CursorTracker, PutsTheAccessibilitySwitchBackWhenATakeIsCutShort)
{
    ASSERT_EQ(accessibility::accessibilityEnabled(), std::optional(false)) << "the test desktop starts with it off";
    {
        CursorTracker tracker;
        tracker.start(QRectF(0, 0, 1920, 1080));
        EXPECT_TRUE(test::waitUntil([] { return accessibility::accessibilityEnabled() == std::optional(true); }, 60));
    }
    EXPECT_EQ(accessibility::accessibilityEnabled(), std::optional(false));
}

TEST(CursorTracker, DrawsPointerImagesAtTheirScale)
{
    QImage image(17, 23, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const auto png = CursorTracker::renderPNG(image, 4);
    ASSERT_TRUE(png);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png->data(), int(png->size()), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(68, 92));
    EXPECT_EQ(decoded.pixelColor(34, 46), QColor(Qt::black));
    EXPECT_FALSE(CursorTracker::renderPNG(QImage(), 4));
}

} // namespace
} // namespace qc
