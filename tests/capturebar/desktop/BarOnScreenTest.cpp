/*
 * Puts the capture bar on a real X display and checks how it gets along with other windows: where
 * it appears, who keeps the focus, what picking from its window menu does and how a key press
 * starts a take. The tests reach the bar and its model through the fixture, and act as another
 * application over a second X connection that opens windows, reads the active one and fakes keys.
 * The X server, the window manager and the event loop all answer in their own time, so a step
 * first waits for the state that the next one relies on.
 */
#include "../views/BarFixture.h"

#include "capturebar/views/IdleBar.h"
#include "capturebar/views/RecordButtons.h"
#include "capturebar/views/RecordingBar.h"
#include "capturebar/views/SourceSwitch.h"
#include "platform/x11/Windows.h"
#include "support/x11/TakenIn.h"
#include "support/x11/TestWindows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qc::test {

namespace {

// A connection of the test's own, as another application would have.
struct OtherClient {
    OtherClient() : display(XOpenDisplay(nullptr)) {}
    ~OtherClient()
    {
        if (display)
            XCloseDisplay(display);
    }
    // With no active window the result is empty, which compares unequal to any window id, so the
    // waits simply go on.
    std::optional<std::uint32_t> active() const
    {
        const auto window = x11::activeWindow(display);
        return window ? std::optional<std::uint32_t>(window->id) : std::nullopt;
    }
    ::Display* display;
};

} // namespace

// Windows that a test opens on this connection are locals of its body, so they are gone before the
// fixture closes it.
class BarOnScreenTest : public BarFixture {
protected:
    OtherClient other;
};

TEST_F(BarOnScreenTest, AppearsAboveTheBottomWithoutTakingTheFocus)
{
    ASSERT_NE(other.display, nullptr);
    x11::test::TestWindow editor(other.display, {.title = "Notes", .appName = "Notes"});
    // The editor must hold the focus before the bar exists, or the check at the end would have
    // nothing to lose.
    ASSERT_TRUE(x11::test::waitFor([&] { return other.active() == editor.id(); }));

    auto& bar = captureBar();
    ASSERT_TRUE(waitUntil([&] { return bar.isVisible() && bar.windowHandle()->isExposed(); }, 60000));
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    const QRect frame = bar.frameGeometry();
    // QRect's bottom() is the last row inside, one less than the edge. An available area from 0
    // and 1040 high puts the bar's lower edge at 950.
    EXPECT_EQ(frame.bottom() + 1, available.bottom() + 1 - 90);
    // Centres are whole numbers, so an odd width inside an even one can be off by one.
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1);
    // Once the bar has taken in all it was sent and the window manager has handled all it was
    // asked (a focus the bar asked for with them).
    ASSERT_TRUE(x11::test::letTakeIn());
    EXPECT_EQ(other.active(), editor.id()) << "the bar took the focus";
    EXPECT_FALSE(bar.isActiveWindow());
}

TEST_F(BarOnScreenTest, WindowMenuListsTheWindowsAndPickingOneRaisesIt)
{
    x11::test::TestWindow first(other.display, {.title = "First notes", .appName = "Notes",
                                                .client = {100, 100, 300, 200}});
    x11::test::TestWindow second(other.display, {.title = "Second sketch", .appName = "Sketch",
                                                 .client = {500, 100, 300, 200}});
    // The second window has to be active first, so that the first one becoming active later can
    // only come from the pick.
    ASSERT_TRUE(x11::test::waitFor([&] { return other.active() == second.id(); }));
    std::vector<x11::WindowInfo> listed;
    // Anything else open on the desktop is left out, since the counts below expect exactly these
    // two.
    for (const auto& window : x11::windows(other.display))
        if (window.id == first.id() || window.id == second.id())
            listed.push_back(window);
    ASSERT_EQ(listed.size(), 2u);
    captureBar();
    // The list is set by hand but holds the ids of real windows, so picking a row can raise one on
    // the display.
    desk.content->content.windows = listed;
    model().refreshDisplays();
    ASSERT_TRUE(waitUntil([&] { return model().windows().size() == 2; }, 60000));

    std::unique_ptr<QMenu> menu(captureBar().idleBar()->sourceSwitch()->buildWindowMenu(nullptr));
    QAction* pick = nullptr;
    int rows = 0;
    for (QAction* action : menu->actions()) {
        rows += action->text().startsWith("Notes") || action->text().startsWith("Sketch");
        if (action->text() == QString::fromUtf8("Notes \u2014 First notes"))
            pick = action;
    }
    EXPECT_EQ(rows, 2);
    ASSERT_NE(pick, nullptr);
    pick->trigger();
    EXPECT_EQ(model().captureMode(), CaptureMode::window);
    EXPECT_EQ(model().selectedWindowID(), first.id());
    EXPECT_TRUE(x11::test::waitFor([&] { return other.active() == first.id(); }));
}

TEST_F(BarOnScreenTest, ControlReturnStartsATakeAndStopSaves)
{
    // The key reaches the bar through any window of the application that has the keyboard.
    QLabel editor("Editor");
    editor.resize(300, 200);
    editor.show();
    editor.activateWindow();
    captureBar();
    ASSERT_TRUE(waitUntil([&] { return editor.isActiveWindow(); }, 60000));
    // XTest sends key codes, which depend on the server's keyboard map, so they are looked up from
    // the key symbols.
    const KeyCode control = XKeysymToKeycode(other.display, XK_Control_L);
    const KeyCode enter = XKeysymToKeycode(other.display, XK_Return);
    // Control goes down first and up last, so that Return arrives while it is held. Each press has
    // its release, because a key left down would stay down on the server.
    XTestFakeKeyEvent(other.display, control, True, 0);
    XTestFakeKeyEvent(other.display, enter, True, 0);
    XTestFakeKeyEvent(other.display, enter, False, 0);
    XTestFakeKeyEvent(other.display, control, False, 0);
    // Xlib buffers requests, and the wait below runs the application's events, not this
    // connection's, so the keys must be sent now.
    XFlush(other.display);
    ASSERT_TRUE(waitUntil([&] { return model().phase().is(AppModel::Phase::Kind::recording); }, 10000));

    auto* recording = captureBar().recordingBar();
    ASSERT_NE(recording, nullptr);
    ASSERT_TRUE(waitUntil([&] { return recording->isVisible(); }, 60000));
    // The bar reads its time from this value, so 65 seconds pass at once. Nothing tells the bar
    // about it: its own tick has to pick it up.
    desk.wall += 65;
    ASSERT_TRUE(waitUntil([&] { return recording->clock()->text() == "1:05"; }, 60000)) << "the clock ticks by itself";
    recording->stopButton()->click();
    EXPECT_TRUE(waitUntil([&] { return model().phase().is(AppModel::Phase::Kind::idle); }, 10000));
    EXPECT_EQ(packages().size(), 1u);
}

} // namespace qc::test
