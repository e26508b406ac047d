// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "platform/hotkeys/GlobalShortcuts.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"

#include <vector>

namespace qc::hotkeys {
namespace {

using test::spinEventLoop;

// Presses the modifiers, taps the key, lets go, and gives the shortcuts a moment to answer.
std::vector<ShortcutAction> press(GlobalShortcuts& shortcuts, test::FakeInput& user, std::vector<KeySym> held,
                                  KeySym key)
{
    std::vector<ShortcutAction> seen;
    // The signal is collected while the event loop below spins, so the keys can all be sent before
    // any answer is read.
    auto connection = QObject::connect(&shortcuts, &GlobalShortcuts::activated,
                                       [&](ShortcutAction action) { seen.push_back(action); });
    for (KeySym modifier : held)
        user.key(modifier, true);
    user.tap(key);
    // Lets go in the reverse order of pressing, as nested key presses end, so no modifier stays
    // down for the next call.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        user.key(*it, false);
    QElapsedTimer timer;
    timer.start();
    // Stops at the first activation or after 500 ms. A press that should do nothing therefore
    // costs the full half second before the empty list is returned.
    while (seen.empty() && timer.elapsed() < 500)
        spinEventLoop(0.01);
    // The lambda holds a reference to the local list; left connected, it would write to a dead
    // object on a later activation.
    QObject::disconnect(connection);
    return seen;
}

TEST(GlobalShortcuts, ActOnShiftControlDigitsWithCapsLockOnAndNotWithAltOrAfterRemoval)
{
    GlobalShortcuts shortcuts;
    EXPECT_TRUE(shortcuts.install().empty());
    test::FakeInput user;
    using Held = std::vector<KeySym>;
    const Held shiftControl{XK_Shift_L, XK_Control_L};
    EXPECT_EQ(press(shortcuts, user, shiftControl, XK_2), std::vector<ShortcutAction>{ShortcutAction::stop});
    EXPECT_EQ(press(shortcuts, user, shiftControl, XK_1), std::vector<ShortcutAction>{ShortcutAction::pause});
    EXPECT_TRUE(press(shortcuts, user, {XK_Shift_L, XK_Control_L, XK_Alt_L}, XK_2).empty());
    EXPECT_TRUE(press(shortcuts, user, {XK_Control_L}, XK_2).empty());

    // The lock is state of the X server, not of this connection, so a second tap below switches it
    // off again for whatever runs next.
    user.tap(XK_Caps_Lock);
    EXPECT_EQ(press(shortcuts, user, shiftControl, XK_2), std::vector<ShortcutAction>{ShortcutAction::stop})
        << "Caps Lock never blocks the shortcuts";
    user.tap(XK_Caps_Lock);

    shortcuts.remove();
    EXPECT_TRUE(press(shortcuts, user, shiftControl, XK_2).empty());
}

TEST(GlobalShortcuts, AShortcutAnotherProgramHoldsIsReportedAndTheOtherStillWorks)
{
    test::FakeInput user;
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const KeyCode two = XKeysymToKeycode(other, XK_2);
    ASSERT_NE(two, 0);
    // A second client asking for the same key and modifiers on the same window is refused by the
    // server with BadAccess, which is the conflict this test needs.
    XGrabKey(other, int(two), ShiftMask | ControlMask, DefaultRootWindow(other), False,
             GrabModeAsync, GrabModeAsync);
    // Xlib buffers requests; without this round trip, install() on its own connection could reach
    // the server first and win the key.
    XSync(other, False);

    GlobalShortcuts shortcuts;
    const auto problems = shortcuts.install();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(), "Ctrl+Shift+2 doesn't work in this take: another program already uses it.");
    EXPECT_EQ(press(shortcuts, user, {XK_Shift_L, XK_Control_L}, XK_1),
              std::vector<ShortcutAction>{ShortcutAction::pause});
    // Closing the connection also releases the grab, so Ctrl+Shift+2 is free again.
    XCloseDisplay(other);
}

} // namespace
} // namespace qc::hotkeys
