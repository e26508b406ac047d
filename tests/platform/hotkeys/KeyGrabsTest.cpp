// gtest goes before the X headers, whose macros (None, Bool, ...) would break it.
#include <gtest/gtest.h>

#include "platform/hotkeys/KeyGrabs.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>

// Last: its X headers define macros that clash with Qt's names.
#include "platform/input/FakeInput.h"

#include <vector>

namespace qc::hotkeys {
namespace {

using test::spinEventLoop;

// Returns the numbers that activated reports while one chord is played. They are positions in the
// list given to KeyGrabs: Ctrl+Return from chords() gives {0}.
std::vector<int> press(KeyGrabs& grabs, test::FakeInput& user, std::vector<KeySym> held, KeySym key)
{
    std::vector<int> seen;
    auto connection = QObject::connect(&grabs, &KeyGrabs::activated, [&](int chord) { seen.push_back(chord); });
    for (KeySym modifier : held)
        user.key(modifier, true);
    user.tap(key);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        user.key(*it, false);
    QElapsedTimer timer;
    timer.start();
    // Leaves after the first number seen or after 500 ms, so an empty result means half a second
    // of silence.
    while (seen.empty() && timer.elapsed() < 500)
        spinEventLoop(0.01);
    QObject::disconnect(connection);
    return seen;
}

// The order matters: the tests expect 0 for the first entry and 1 for the second, and the text of
// each entry opens the message about a failed grab.
std::vector<KeyChord> chords()
{
    return {{XK_Return, ControlMask, "Ctrl+Return"}, {XK_0, ControlMask | ShiftMask, "Ctrl+Shift+0"}};
}

TEST(KeyGrabs, EachChordActsWithExactlyItsModifiers)
{
    KeyGrabs grabs(chords());
    EXPECT_TRUE(grabs.install().empty());
    test::FakeInput user;
    using Held = std::vector<KeySym>;
    struct Case {
        Held held;
        KeySym key;
        std::vector<int> seen;
    };
    // The first two rows hold exactly the modifiers asked for. The others have none, one too many
    // (Alt) or one too few (Shift), and must give nothing.
    const Case cases[] = {
        {{XK_Control_L}, XK_Return, {0}},
        {{XK_Shift_L, XK_Control_L}, XK_0, {1}},
        {{}, XK_Return, {}},
        {{XK_Control_L, XK_Alt_L}, XK_Return, {}},
        {{XK_Control_L}, XK_0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(press(grabs, user, c.held, c.key), c.seen) << XKeysymToString(c.key);

    // Switches the lock on in the server; the tap after the check restores it before the grabs are
    // removed.
    user.tap(XK_Caps_Lock);
    EXPECT_EQ(press(grabs, user, {XK_Control_L}, XK_Return), std::vector<int>{0}) << "Caps Lock never blocks it";
    user.tap(XK_Caps_Lock);

    grabs.remove();
    EXPECT_TRUE(press(grabs, user, {XK_Control_L}, XK_Return).empty());
}

TEST(KeyGrabs, AChordAnotherProgramHoldsIsReportedAndTheOtherStillWorks)
{
    test::FakeInput user;
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XK_Return), ControlMask, DefaultRootWindow(other), False, GrabModeAsync,
             GrabModeAsync);
    // Makes sure the server has handled the rival grab before install() asks for the same chord
    // over another connection.
    XSync(other, False);

    KeyGrabs grabs(chords());
    const auto problems = grabs.install();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(), "Ctrl+Return doesn't work: another program already uses it.");
    // The failed first chord does not shift the numbering: Ctrl+Shift+0 still reports 1.
    EXPECT_EQ(press(grabs, user, {XK_Shift_L, XK_Control_L}, XK_0), std::vector<int>{1});
    XCloseDisplay(other);
}

} // namespace
} // namespace qc::hotkeys
