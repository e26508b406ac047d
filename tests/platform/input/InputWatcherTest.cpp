// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "platform/input/InputWatcher.h"

#include "FakeInput.h"
#include "platform/input/EventTime.h"
#include "platform/clock/HostClock.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <poll.h>

#include <string>
#include <vector>

namespace qc::input {
namespace {

// Everything a watcher reported, in order, as short lines easy to compare.
struct Recorder : InputSink {
    std::vector<std::string> lines;
    std::vector<double> times;
    std::vector<Point> points;
    std::vector<std::uint32_t> keysyms;

    void pointerMoved(double t, Point at) override
    {
        lines.push_back("move");
        times.push_back(t);
        points.push_back(at);
    }
    void buttonChanged(double t, int button, bool pressed, Point at) override
    {
        lines.push_back(std::string(pressed ? "press " : "release ") + std::to_string(button));
        times.push_back(t);
        points.push_back(at);
    }
    void keyPressed(double t, const KeyDown& key) override
    {
        std::string line = "key";
        if (key.modifierKey)
            line += " modifier";
        if (key.commandHeld)
            line += " command";
        lines.push_back(line);
        times.push_back(t);
        keysyms.push_back(key.keysym);
    }
    void cursorChanged() override { lines.push_back("cursor"); }
    void activeWindowChanged() override { lines.push_back("active"); }
};

// Reads what the server sends for `seconds`.
void pump(InputWatcher& watcher, InputSink& sink, double seconds)
{
    const double end = HostClock::now() + seconds;
    while (HostClock::now() < end) {
        pollfd fd{watcher.fileDescriptor(), POLLIN, 0};
        poll(&fd, 1, 10);
        watcher.dispatch(sink);
    }
}

std::vector<std::string> without(std::vector<std::string> lines, const std::string& dropped)
{
    std::erase(lines, dropped);
    return lines;
}

TEST(InputWatcher, SeesMotionButtonsAndKeysOfTheWholeDisplay)
{
    auto watcher = InputWatcher::open();
    ASSERT_TRUE(watcher) << watcher.error();
    test::FakeInput user;
    Recorder seen;
    pump(**watcher, seen, 0.1);
    seen = {};

    const double before = HostClock::now();
    user.moveTo(300, 200);
    pump(**watcher, seen, 0.05);
    user.moveTo(310, 220);
    pump(**watcher, seen, 0.05);
    user.click(1);
    // A side button: the window manager opens a menu, which holds pointer and keyboard, for
    // right and middle presses on the desktop.
    user.click(9);
    user.click(4);  // the wheel is no click
    user.tap(XK_a);
    user.chord(XK_Shift_L, XK_b);
    user.chord(XK_Control_L, XK_c);
    user.chord(XK_Super_L, XK_d);
    pump(**watcher, seen, 0.2);
    const double after = HostClock::now();

    const std::vector<std::string> expected = {
        "move", "move", "press 0", "release 0", "press 4", "release 4", "key",
        "key modifier", "key", "key modifier", "key command", "key modifier", "key command",
    };
    EXPECT_EQ(without(without(seen.lines, "cursor"), "active"), expected);
    ASSERT_GE(seen.points.size(), 2u);
    EXPECT_EQ(seen.points[0], (Point{300, 200}));
    EXPECT_EQ(seen.points[1], (Point{310, 220}));
    for (double t : seen.times) {
        EXPECT_GE(t, before - 0.002);
        EXPECT_LE(t, after);
    }
    // Keys are read under the modifiers held: Shift+b is a capital B.
    EXPECT_NE(std::find(seen.keysyms.begin(), seen.keysyms.end(), XK_B), seen.keysyms.end());
    EXPECT_NE(std::find(seen.keysyms.begin(), seen.keysyms.end(), XK_a), seen.keysyms.end());
}

TEST(InputWatcher, ReportsThePointerShapeAndActiveWindowChanges)
{
    auto watcher = InputWatcher::open();
    ASSERT_TRUE(watcher) << watcher.error();
    auto shape = (*watcher)->pointerShape();
    ASSERT_TRUE(shape);
    EXPECT_GT(shape->width, 0);
    EXPECT_GT(shape->height, 0);
    EXPECT_EQ(shape->argb.size(), std::size_t(shape->width) * std::size_t(shape->height));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    // A window with its own pointer shape under the pointer changes the shape shown.
    XSetWindowAttributes attributes{};
    attributes.cursor = XCreateFontCursor(display, 60 /* XC_hand2 */);
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, root, 100, 100, 200, 200, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWCursor | CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    test::FakeInput user;
    user.moveTo(150, 150);

    // The window manager keeps _NET_ACTIVE_WINDOW; changing it by hand is noticed the same way.
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    const unsigned long id = window;
    XChangeProperty(display, root, active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
    XSync(display, False);

    Recorder seen;
    pump(**watcher, seen, 0.3);
    EXPECT_NE(std::find(seen.lines.begin(), seen.lines.end(), "cursor"), seen.lines.end());
    EXPECT_NE(std::find(seen.lines.begin(), seen.lines.end(), "active"), seen.lines.end());
    auto hand = (*watcher)->pointerShape();
    ASSERT_TRUE(hand);
    EXPECT_NE(hand->argb, shape->argb);

    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

TEST(InputWatcher, FollowsStepsOfARelativePointerToTheScreensEdge)
{
    auto watcher = InputWatcher::open();
    ASSERT_TRUE(watcher) << watcher.error();
    test::FakeInput user;
    Recorder seen;
    user.moveTo(10, 500);
    pump(**watcher, seen, 0.2);
    seen = {};
    // Steps as a mouse makes them, all sent at once: the server holds the pointer at the left
    // edge, and each step still comes out at its own place.
    for (int i = 0; i < 5; ++i)
        XTestFakeRelativeMotionEvent(user.display(), -3, 0, CurrentTime);
    for (int i = 0; i < 3; ++i)
        XTestFakeRelativeMotionEvent(user.display(), 2, 1, CurrentTime);
    XSync(user.display(), False);
    pump(**watcher, seen, 0.2);
    const std::vector<Point> expected = {{7, 500}, {4, 500}, {1, 500}, {0, 500}, {0, 500},
                                         {2, 501}, {4, 502}, {6, 503}};
    EXPECT_EQ(seen.points, expected);
}

// Programs that drive the pointer (automation, remote control, `xdotool mousemove`) warp it,
// which makes no raw motion; every place it was warped to is still handed on, once.
TEST(InputWatcher, FindsEachPlaceAProgramWarpedThePointerToOnce)
{
    auto watcher = InputWatcher::open();
    ASSERT_TRUE(watcher) << watcher.error();
    test::FakeInput user;
    Recorder seen;
    user.moveTo(100, 100);
    pump(**watcher, seen, 0.2);
    seen = {};

    const std::vector<Point> places = {{400, 300}, {420, 310}, {1500, 900}, {400, 300}};
    for (const Point& place : places) {
        const double warpedAt = HostClock::now();
        XWarpPointer(user.display(), None, DefaultRootWindow(user.display()), 0, 0, 0, 0, place.x, place.y);
        XSync(user.display(), False);
        // However busy the machine, the place comes out; a minute only bounds a failure.
        const double end = HostClock::now() + 60;
        while ((seen.points.empty() || seen.points.back() != place) && HostClock::now() < end)
            pump(**watcher, seen, 0.01);
        ASSERT_FALSE(seen.points.empty());
        EXPECT_EQ(seen.points.back(), place);
        EXPECT_GE(seen.times.back(), warpedAt - 0.002);
        // A while of the pointer standing still there: it is read again and again meanwhile.
        pump(**watcher, seen, 0.15);
    }
    EXPECT_EQ(without(without(seen.lines, "cursor"), "active"), std::vector<std::string>(places.size(), "move"));
    EXPECT_EQ(seen.points, places) << "each place once, nothing while the pointer stood still";
}

TEST(InputWatcher, CountsEachAutoRepeatOfAHeldKeyAsTheServerMakesThem)
{
    auto watcher = InputWatcher::open();
    ASSERT_TRUE(watcher) << watcher.error();

    // A focused window receives the key presses the server really delivers, repeats included.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);

    test::FakeInput user;
    Recorder seen;
    std::vector<double> delivered;
    // Reads both sides as they come, the way an application and the tracker do.
    auto watch = [&](double seconds) {
        const double end = HostClock::now() + seconds;
        while (HostClock::now() < end) {
            pollfd fds[2] = {{(*watcher)->fileDescriptor(), POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
            poll(fds, 2, 10);
            (*watcher)->dispatch(seen);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress)
                    delivered.push_back(eventHostTime(static_cast<std::uint32_t>(event.xkey.time), HostClock::now()));
            }
        }
    };
    watch(0.05);
    seen = {};
    delivered.clear();
    // Held for 1.5 s: with the usual 660 ms delay and 40 ms interval the nominal rate puts a
    // repeat right on the release, which the server, a little slower, never makes.
    user.key(XK_x, true);
    watch(1.5);
    user.key(XK_x, false);
    user.tap(XK_y);
    watch(0.3);

    ASSERT_GT(delivered.size(), 3u) << "the server made no repeats to compare with";
    EXPECT_EQ(seen.times, delivered) << "each key time is the time of a press the window received";
    EXPECT_EQ(std::count(seen.lines.begin(), seen.lines.end(), "key"), std::ssize(delivered));
    ASSERT_FALSE(seen.keysyms.empty());
    EXPECT_EQ(seen.keysyms.back(), std::uint32_t(XK_y));
    EXPECT_EQ(std::count(seen.keysyms.begin(), seen.keysyms.end(), std::uint32_t(XK_x)), std::ssize(delivered) - 1);

    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// The key presses the server makes, with its own stamps, read through the RECORD extension as
// an independent witness beside the watcher.
class ServerKeyPresses {
public:
    ServerKeyPresses()
    {
        control_ = XOpenDisplay(nullptr);
        data_ = XOpenDisplay(nullptr);
        XRecordRange* range = XRecordAllocRange();
        range->device_events.first = KeyPress;
        range->device_events.last = KeyPress;
        XRecordClientSpec clients = XRecordAllClients;
        context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(control_, False);
        XRecordEnableContextAsync(data_, context_, &ServerKeyPresses::take, reinterpret_cast<XPointer>(this));
    }
    ~ServerKeyPresses()
    {
        XRecordDisableContext(control_, context_);
        XRecordFreeContext(control_, context_);
        XSync(control_, False);
        XCloseDisplay(data_);
        XCloseDisplay(control_);
    }
    int fileDescriptor() const { return ConnectionNumber(data_); }
    void read() { XRecordProcessReplies(data_); }

    std::vector<std::uint32_t> stamps;

private:
    static void take(XPointer self, XRecordInterceptData* data)
    {
        if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
            xEvent e;
            std::copy(data->data, data->data + sizeof e, reinterpret_cast<unsigned char*>(&e));
            if ((e.u.u.type & 0x7f) == KeyPress)
                reinterpret_cast<ServerKeyPresses*>(self)->stamps.push_back(e.u.keyButtonPointer.time);
        }
        XRecordFreeData(data);
    }

    Display* control_ = nullptr;
    Display* data_ = nullptr;
    XRecordContext context_ = 0;
};

TEST(InputWatcher, StampsTheRepeatsOfAKeyHeldWithNoFocusedWindowAtTheServersTimes)
{
    auto watcher = InputWatcher::open();
    ASSERT_TRUE(watcher) << watcher.error();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Nothing has the keyboard: the server delivers the presses to no application, and its
    // recording of them may reach its readers in late batches.
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    ServerKeyPresses server;

    test::FakeInput user;
    Recorder seen;
    auto watch = [&](double seconds) {
        const double end = HostClock::now() + seconds;
        while (HostClock::now() < end) {
            pollfd fds[2] = {{(*watcher)->fileDescriptor(), POLLIN, 0}, {server.fileDescriptor(), POLLIN, 0}};
            poll(fds, 2, 10);
            (*watcher)->dispatch(seen);
            server.read();
        }
    };
    watch(0.05);
    seen = {};
    server.stamps.clear();
    user.key(XK_x, true);
    watch(2.0);
    user.key(XK_x, false);
    watch(1.5);

    ASSERT_GT(server.stamps.size(), 5u) << "the server made no repeats to compare with";
    ASSERT_EQ(seen.times.size(), server.stamps.size());
    for (std::size_t i = 0; i < seen.times.size(); ++i) {
        // The server's clock is the host's monotonic clock in milliseconds, wrapped to 32 bits.
        const auto ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llround(seen.times[i] * 1000.0)));
        const auto difference = static_cast<std::int32_t>(ms - server.stamps[i]);
        EXPECT_LE(std::abs(difference), 2) << "key " << i;
        if (i > 0)
            EXPECT_GE(seen.times[i], seen.times[i - 1]) << "key " << i << " out of order";
    }

    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XCloseDisplay(display);
}

} // namespace
} // namespace qc::input
