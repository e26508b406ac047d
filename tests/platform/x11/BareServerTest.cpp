// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "support/x11/PrivateServer.h"
#include "support/x11/TestWindows.h"

#include "platform/x11/Displays.h"
#include "platform/x11/Windows.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace qc::x11 {

using test::PrivateServer;
using test::TestWindow;
using test::waitFor;

// A display server of its own with no window manager at all, where the window functions fall
// back to the server's window tree and to plain requests.
class BareServer : public ::testing::Test {
protected:
    // One server serves the whole suite, so windows, properties and focus left by one test are
    // there for the next. `display` is the server's own pointer, not a second connection, and
    // holds only until `stop()`.
    static void SetUpTestSuite()
    {
        server.start("1280x800x24");
        display = server.display;
    }

    static void TearDownTestSuite() { server.stop(); }

    // Gives the index in a front-to-back list, 0 being the frontmost, or -1 for a missing window.
    // As -1 is less than any index, a bare "less than" would also hold for a missing window; the
    // tests check for that first where it matters.
    static std::ptrdiff_t positionOf(const std::vector<WindowInfo>& list, std::uint32_t id)
    {
        const auto it = std::find_if(list.begin(), list.end(), [id](const WindowInfo& w) { return w.id == id; });
        return it == list.end() ? -1 : it - list.begin();
    }

    static inline PrivateServer server;
    static inline ::Display* display = nullptr;
};

TEST_F(BareServer, ListsWindowsFromTheServersStackingOrder)
{
    ASSERT_FALSE(hasWindowManager(display));
    EXPECT_EQ(displays(display).at(0).frame, (Rect{0, 0, 1280, 800}));

    TestWindow lower(display, {.title = "lower", .pid = 42001, .client = {100, 100, 300, 200}});
    TestWindow upper(display, {.title = "upper", .pid = 42002, .client = {200, 150, 300, 200}});
    // It has a title but is not mapped, so it has to be listed as off screen. The helper below is
    // unmapped too but has no name, and that is the difference that keeps it out of the list.
    TestWindow hidden(display, {.title = "hidden", .client = {0, 0, 50, 50}, .map = false});
    const Window helper = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSync(display, False);

    const auto list = windows(display);
    // With `upper` known to be at 0 or later, the next comparison also proves that `lower` was
    // found: -1 could not be greater.
    ASSERT_GE(positionOf(list, upper.id()), 0);
    EXPECT_LT(positionOf(list, upper.id()), positionOf(list, lower.id()));
    EXPECT_EQ(positionOf(list, helper), -1) << "unnamed, unmapped helper windows are left out";
    ASSERT_GE(positionOf(list, hidden.id()), 0);
    EXPECT_FALSE(list[std::size_t(positionOf(list, hidden.id()))].onScreen);

    const WindowInfo& info = list[std::size_t(positionOf(list, lower.id()))];
    EXPECT_EQ(info.frame, (Rect{100, 100, 300, 200})) << "no decorations without a window manager";
    // Without a frame around it, a window counts as its own frame.
    EXPECT_EQ(info.frameId, info.id);
    EXPECT_EQ(info.pid, 42001);
    EXPECT_TRUE(info.onScreen);
    EXPECT_FALSE(activeWindow(display));

    // The lists and frames are read right after the requests, without `waitFor`: no window manager
    // has to act first, and the server handles one connection's requests in order.
    ASSERT_TRUE(activate(display, lower.id()));
    const auto raised = windows(display);
    EXPECT_LT(positionOf(raised, lower.id()), positionOf(raised, upper.id()));

    ASSERT_TRUE(moveResize(display, lower.id(), {10, 20, 640, 480}));
    EXPECT_EQ(windowFrame(display, lower.id()).value_or(Rect{}), (Rect{10, 20, 640, 480}));
    XDestroyWindow(display, helper);
}

// The server's focus, with no window manager to move it meanwhile: a window holds the keyboard
// when the focus is on it or on a window inside it.
TEST_F(BareServer, TheKeyboardIsFoundInTheWindowThatHoldsIt)
{
    TestWindow first(display, {.title = "first", .client = {100, 100, 300, 200}});
    TestWindow second(display, {.title = "second", .client = {450, 100, 300, 200}});
    const Window inside = XCreateSimpleWindow(display, first.id(), 10, 10, 50, 50, 0, 0, 0);
    // The server refuses the focus to a window that is not viewable, so the inner window has to be
    // mapped before the cases use it.
    XMapWindow(display, inside);
    XSync(display, False);

    struct Case {
        const char* focus;
        Window window;
        // Three answers are possible: true, false when another window holds the keyboard, and
        // nothing when the focus is on no particular window, as with None and PointerRoot.
        std::optional<bool> first, second;
    };
    // With the focus on `inside`, the first window answers true because it is the parent, and the
    // second answers false.
    const Case cases[] = {
        {"the first window", first.id(), true, false},
        {"a window inside the first", inside, true, false},
        {"the second window", second.id(), false, true},
        {"no window", None, std::nullopt, std::nullopt},
        {"the pointer's window", PointerRoot, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        XSetInputFocus(display, c.window, RevertToNone, CurrentTime);
        // Has the server take the new focus, and report an error if it refuses it, before the two
        // questions are asked.
        XSync(display, False);
        EXPECT_EQ(keyboardIsWithin(display, first.id()), c.first) << "focus on " << c.focus;
        EXPECT_EQ(keyboardIsWithin(display, second.id()), c.second) << "focus on " << c.focus;
    }
    // The child goes while its parent still exists. Destroying `first` would take it along, and
    // this call would then name a window that is gone.
    XDestroyWindow(display, inside);
    XSync(display, False);
}

TEST_F(BareServer, FindsClientsInsideTheFramesOfAWindowManagerWithoutEwmh)
{
    // What a plain reparenting window manager makes: a frame on the root holding the client,
    // which carries WM_STATE.
    const Window root = DefaultRootWindow(display);
    // The frame leaves room for decorations around the client: 5 + 320 + 5 makes the width of 330,
    // and 24 above + 220 + 6 below makes the height of 250.
    const Window frame = XCreateSimpleWindow(display, root, 400, 300, 330, 250, 0, 0, 0);
    TestWindow client(display, {.title = "framed", .pid = 42003, .client = {5, 24, 320, 220}});
    // The server maps a mapped window again after reparenting it, but the client becomes viewable
    // only when the frame is mapped too, further down.
    XReparentWindow(display, client.id(), frame, 5, 24);
    // Xlib takes properties of format 32 as an array of long, even where a long has 64 bits. The
    // second value is the icon window, here none.
    const long state[2] = {1 /* NormalState */, 0};
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    XChangeProperty(display, client.id(), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XMapWindow(display, frame);
    XSync(display, False);

    const auto list = windows(display);
    const auto at = positionOf(list, client.id());
    ASSERT_GE(at, 0);
    EXPECT_EQ(positionOf(list, std::uint32_t(frame)), -1) << "the frame is not an application window";
    const WindowInfo& info = list[std::size_t(at)];
    EXPECT_EQ(info.frameId, frame);
    // The outline is the frame's, not the client's own 320x220 area, which starts at 405,324 on
    // the root.
    EXPECT_EQ(info.frame, (Rect{400, 300, 330, 250}));
    EXPECT_EQ(info.pid, 42003);
    EXPECT_TRUE(info.onScreen);

    // The client goes before its frame, because destroying the frame would destroy the client with
    // it.
    client.destroy();
    XDestroyWindow(display, frame);
    XSync(display, False);
}

TEST_F(BareServer, IgnoresWhatAWindowManagerThatHasQuitLeftBehind)
{
    TestWindow listed(display, {.title = "listed", .client = {10, 10, 100, 100}});
    TestWindow unlisted(display, {.title = "unlisted", .client = {50, 50, 100, 100}});
    // Created and destroyed at once to get an id that was valid but no longer names a window, as a
    // window manager that has quit leaves in its check property.
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    const Window root = DefaultRootWindow(display);
    const unsigned long check = gone;
    // Only one of the two windows is in the leftover list, so code that believed the list would
    // miss `unlisted`.
    const unsigned long stacking = listed.id();
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&stacking), 1);
    XSync(display, False);

    EXPECT_FALSE(hasWindowManager(display));
    const auto list = windows(display);
    EXPECT_GE(positionOf(list, unlisted.id()), 0) << "the stale client list is not used";
    ASSERT_TRUE(moveResize(display, unlisted.id(), {300, 300, 200, 100}));
    EXPECT_EQ(windowFrame(display, unlisted.id()).value_or(Rect{}), (Rect{300, 300, 200, 100}));

    // The root window outlasts the test, so its properties are removed by hand to keep them from
    // the other tests on this server.
    XDeleteProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False));
    XSync(display, False);
}

// Stands outside the fixture because it needs a server started with other arguments.
TEST(X11DisplaysWithoutRandr, OneDisplayCoversTheRoot)
{
    PrivateServer server;
    server.start("1024x768x24", {"-extension", "RANDR"});
    if (server.display != nullptr) {
        // The fallback entry has the id 0 and a fixed name, covers the whole root window and is
        // the primary display.
        EXPECT_EQ(displays(server.display), (std::vector<DisplayInfo>{{0, "screen", {0, 0, 1024, 768}, true}}));
    }
    server.stop();
}

} // namespace qc::x11
