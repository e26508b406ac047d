// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "support/x11/TestWindows.h"

#include "platform/x11/Connection.h"
#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Windows.h"

#include <algorithm>
#include <optional>

namespace qc::x11 {

using test::TestWindow;
using test::TestWindowSpec;
using test::waitFor;

namespace {

// The index in a front-to-back list, with 0 in front, or -1 when the window is not in it.
std::ptrdiff_t positionOf(const std::vector<WindowInfo>& list, std::uint32_t id)
{
    const auto it = std::find_if(list.begin(), list.end(), [id](const WindowInfo& w) { return w.id == id; });
    return it == list.end() ? -1 : it - list.begin();
}

} // namespace

// Runs against the test desktop's window manager through two connections. The server keeps no
// order between requests of different connections, and the window manager acts in its own time, so
// the tests poll with `waitFor` instead of reading a result once.
class X11Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto forApps = Connection::open();
        ASSERT_TRUE(forApps) << forApps.error();
        auto forProbes = Connection::open();
        ASSERT_TRUE(forProbes) << forProbes.error();
        app_.emplace(std::move(forApps).value());
        probe_.emplace(std::move(forProbes).value());
        ASSERT_TRUE(hasWindowManager(probe())) << "the test desktop runs a window manager";
    }

    // The connection the test's own "applications" use, and the one the code under test uses.
    ::Display* app() { return app_->get(); }
    ::Display* probe() { return probe_->get(); }

    // Waits until the window manager has taken the window in and framed it.
    void waitUntilManaged(const TestWindow& w)
    {
        // Being managed is not enough: the window must also be on screen and have a frame of its
        // own. Tests that compare frames would otherwise measure the bare client. A lookup that
        // fails meanwhile only means another try.
        const bool managed = waitFor([&] {
            if (!test::managedByWindowManager(probe(), w.id()))
                return false;
            auto info = window(probe(), w.id());
            return info && info->onScreen && info->frameId != info->id;
        });
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(managed) << "the window manager did not take in window " << w.id();
    }

    std::optional<Connection> app_;
    std::optional<Connection> probe_;
};

TEST_F(X11Windows, ListsWindowsFrontToBackWithOwnerAndNames)
{
    TestWindow first(app(), {.title = "Première fenêtre ✓", .appInstance = "alpha", .appName = "Alpha",
                             .pid = 40001, .client = {100, 100, 300, 200}});
    // The second window is created only after the first is taken in, which settles which of them
    // is mapped last.
    waitUntilManaged(first);
    // Here é is the single Latin-1 byte E9; the title read back further down must hold the UTF-8
    // pair C3 A9.
    TestWindow second(app(), {.title = "Caf\xe9", .appInstance = "beta", .appName = "Beta", .pid = 40002,
                              .client = {250, 180, 300, 200}, .latin1Title = true});
    waitUntilManaged(second);

    // The window mapped last is on top.
    ASSERT_TRUE(waitFor([&] {
        auto list = windows(probe());
        // The first half is needed because a window not yet listed is at -1, which would pass as
        // being in front.
        return positionOf(list, second.id()) >= 0 &&
               positionOf(list, second.id()) < positionOf(list, first.id());
    }));

    const auto list = windows(probe());
    const WindowInfo& a = list[std::size_t(positionOf(list, first.id()))];
    EXPECT_EQ(a.pid, 40001);
    EXPECT_EQ(a.title, "Première fenêtre ✓");
    EXPECT_EQ(a.appName, "Alpha");
    EXPECT_EQ(a.appInstance, "alpha");
    EXPECT_EQ(a.layer, Layer::normal);
    EXPECT_TRUE(a.onScreen);
    EXPECT_FALSE(a.alpha.has_value());
    const WindowInfo& b = list[std::size_t(positionOf(list, second.id()))];
    EXPECT_EQ(b.title, "Caf\xc3\xa9") << "a Latin-1 WM_NAME comes out as UTF-8";

    // Raising the lower window puts it in front and makes it the active one.
    ASSERT_TRUE(activate(probe(), first.id()));
    // Raising and activating are up to the window manager, so both results are polled after the
    // request was accepted.
    EXPECT_TRUE(waitFor([&] {
        auto now = windows(probe());
        return positionOf(now, first.id()) < positionOf(now, second.id());
    }));
    EXPECT_TRUE(waitFor([&] {
        auto active = activeWindow(probe());
        return active && active->id == first.id() && active->pid == 40001;
    }));

    const auto own = windowsOfProcess(probe(), 40001);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].id, first.id());
    // A process without windows gives an empty list, not an error.
    EXPECT_TRUE(windowsOfProcess(probe(), 49999).empty());
}

TEST_F(X11Windows, ListsAllWindowsOfOneProcessFrontToBack)
{
    TestWindow back(app(), {.title = "back", .pid = 40010, .client = {10, 40, 200, 150}});
    waitUntilManaged(back);
    // Another process's window lies between the two, so the result must skip it and still keep the
    // order of the others.
    TestWindow other(app(), {.title = "other", .pid = 40011, .client = {30, 60, 200, 150}});
    waitUntilManaged(other);
    TestWindow front(app(), {.title = "front", .pid = 40010, .client = {50, 80, 200, 150}});
    waitUntilManaged(front);

    ASSERT_TRUE(waitFor([&] {
        auto own = windowsOfProcess(probe(), 40010);
        // The size is tested first, so that the two elements are read only when they exist.
        return own.size() == 2 && own[0].id == front.id() && own[1].id == back.id();
    }));
}

TEST_F(X11Windows, FramesIncludeTheWindowManagersDecorations)
{
    TestWindow w(app(), {.client = {300, 200, 400, 300}});
    waitUntilManaged(w);

    const auto info = window(probe(), w.id());
    ASSERT_TRUE(info);
    const auto frame = windowFrame(probe(), w.id());
    ASSERT_TRUE(frame);
    // The full description and the plain frame query must agree on the outline.
    EXPECT_EQ(info->frame, *frame);
    // The window manager's own frame window is the outline of the decorated window.
    EXPECT_EQ(test::rootGeometry(probe(), info->frameId), std::optional<Rect>(*frame));

    const auto client = test::rootGeometry(probe(), w.id());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, 400);
    EXPECT_EQ(client->height, 300);
    EXPECT_GT(frame->height, client->height) << "a title bar adds to the height";
    // The left edges may coincide, as side borders can be absent, but the frame's top must be
    // strictly above the client because of the title bar.
    EXPECT_LE(frame->x, client->x);
    EXPECT_LT(frame->y, client->y);
    EXPECT_GE(frame->x + frame->width, client->x + client->width);
    EXPECT_GE(frame->y + frame->height, client->y + client->height);
}

TEST_F(X11Windows, MovesAndResizesAnotherApplicationsWindow)
{
    TestWindow w(app(), {.client = {100, 100, 500, 400}});
    waitUntilManaged(w);

    // The first target shrinks the window and the second enlarges it. Both are sizes of the whole
    // frame, so the client inside ends up smaller than the numbers given.
    for (const Rect target : {Rect{800, 600, 320, 240}, Rect{40, 50, 640, 480}}) {
        ASSERT_TRUE(moveResize(probe(), w.id(), target));
        // An error becomes an empty rectangle, which equals neither target, so the polling goes
        // on.
        EXPECT_TRUE(waitFor([&] { return windowFrame(probe(), w.id()).value_or(Rect{}) == target; }))
            << "asked for " << testing::PrintToString(target) << ", got "
            << testing::PrintToString(windowFrame(probe(), w.id()).value_or(Rect{}));
        const auto info = window(probe(), w.id());
        ASSERT_TRUE(info);
        EXPECT_EQ(test::rootGeometry(probe(), info->frameId), std::optional<Rect>(target));
    }
}

TEST_F(X11Windows, AMaximisedWindowIsUnmaximisedToBeMoved)
{
    // Paired with the horizontal state, the first makes a fully maximised window and the second a
    // fullscreen one.
    for (const char* state : {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_FULLSCREEN"}) {
        TestWindow w(app(), {.client = {100, 100, 500, 400},
                             .states = {state, "_NET_WM_STATE_MAXIMIZED_HORZ"}});
        waitUntilManaged(w);
        // Waits until the window fills the screen's width of 1920. Moved earlier, it might still
        // be an ordinary window and the test would prove nothing.
        ASSERT_TRUE(waitFor([&] { return windowFrame(probe(), w.id()).value_or(Rect{}).width == 1920; }));

        const Rect target{800, 600, 320, 240};
        ASSERT_TRUE(moveResize(probe(), w.id(), target));
        EXPECT_TRUE(waitFor([&] { return windowFrame(probe(), w.id()).value_or(Rect{}) == target; }))
            << state << " ended at " << testing::PrintToString(windowFrame(probe(), w.id()).value_or(Rect{}));
    }
}

TEST_F(X11Windows, LayersFollowWindowTypeAndState)
{
    struct Case {
        std::vector<std::string> types;
        std::vector<std::string> states;
        Layer layer;
    };
    // The type sets the layer, and a state can change it: a normal window marked ABOVE floats. In
    // the last case the unknown type is passed over and the next one, a menu, decides.
    const Case cases[] = {
        {{}, {}, Layer::normal},
        {{"_NET_WM_WINDOW_TYPE_DIALOG"}, {}, Layer::normal},
        {{"_NET_WM_WINDOW_TYPE_UTILITY"}, {}, Layer::floating},
        {{"_NET_WM_WINDOW_TYPE_NORMAL"}, {"_NET_WM_STATE_ABOVE"}, Layer::floating},
        {{}, {"_NET_WM_STATE_BELOW"}, Layer::below},
        {{"_NET_WM_WINDOW_TYPE_DOCK"}, {}, Layer::dock},
        {{"_NET_WM_WINDOW_TYPE_TOOLTIP"}, {}, Layer::popUp},
        {{"_X_UNKNOWN_KIND", "_NET_WM_WINDOW_TYPE_MENU"}, {}, Layer::popUp},
    };
    for (const Case& c : cases) {
        TestWindow w(app(), {.title = "layer", .client = {400, 300, 200, 100}, .types = c.types,
                             .states = c.states});
        // Asks only that the window is managed, since `waitUntilManaged` would also insist on a
        // frame for every one of these types.
        ASSERT_TRUE(waitFor([&] { return test::managedByWindowManager(probe(), w.id()); }));
        EXPECT_TRUE(waitFor([&] {
            auto info = window(probe(), w.id());
            return info && info->layer == c.layer;
        })) << (c.types.empty() ? "" : c.types.back()) << " " << (c.states.empty() ? "" : c.states[0]);
    }

    TestWindow desktop(app(), {.title = "desktop", .types = {"_NET_WM_WINDOW_TYPE_DESKTOP"}});
    // Without this wait, -1 could just mean that the window had not been taken in yet.
    ASSERT_TRUE(waitFor([&] { return test::managedByWindowManager(probe(), desktop.id()); }));
    EXPECT_EQ(positionOf(windows(probe()), desktop.id()), -1) << "desktop elements are left out";
}

TEST_F(X11Windows, AVanishedWindowIsAnErrorNotACrash)
{
    TestWindow w(app(), {});
    waitUntilManaged(w);
    const std::uint32_t id = w.id();
    w.destroy();

    // A window that has just been destroyed, an id that belongs to no window, and 0, which is
    // None, must all give the same error.
    for (std::uint32_t gone : {id, std::uint32_t(0x7fffffff), std::uint32_t(0)}) {
        EXPECT_EQ(windowFrame(probe(), gone).error(), WindowError::gone);
        EXPECT_EQ(window(probe(), gone).error(), WindowError::gone);
        EXPECT_EQ(moveResize(probe(), gone, {0, 0, 100, 100}).error(), WindowError::gone);
        EXPECT_EQ(activate(probe(), gone).error(), WindowError::gone);
    }
    // The list is polled, as the window manager may take a moment to drop the window from its own.
    EXPECT_TRUE(waitFor([&] { return positionOf(windows(probe()), id) == -1; }));
}

TEST_F(X11Windows, ErrorTrapsCatchErrorsForTheirConnectionAndNest)
{
    XWindowAttributes attributes{};
    {
        ErrorTrap outer(probe());
        {
            ErrorTrap inner(probe());
            // This call waits for the server's answer, so the error has arrived by the time the
            // inner trap is asked.
            XGetWindowAttributes(probe(), 0x7ffffff0, &attributes);
            EXPECT_TRUE(inner.failed());
            EXPECT_TRUE(inner.windowGone());
        }
        EXPECT_FALSE(outer.failed()) << "the inner trap took the error";
        // This trap is the newest but watches the other connection, so the next error must pass it
        // by and reach `outer`.
        ErrorTrap otherConnection(app());
        XMapWindow(probe(), 0x7ffffff1);
        // XMapWindow gets no reply, and nothing here syncs in between, so `failed()` itself has to
        // bring in errors still on their way.
        EXPECT_TRUE(outer.failed());
        EXPECT_EQ(outer.errorCode(), BadWindow);
        EXPECT_FALSE(otherConnection.failed());
    }
    // With no trap in place an error is reported, not fatal: the process goes on.
    XMapWindow(probe(), 0x7ffffff2);
    // Makes the error arrive now, while the test is still running.
    XSync(probe(), False);
    SUCCEED();
}

} // namespace qc::x11
