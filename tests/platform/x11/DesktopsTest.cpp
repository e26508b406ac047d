// GoogleTest comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "support/x11/TestWindows.h"

#include "platform/x11/Connection.h"
#include "platform/x11/Desktops.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace qc::x11 {

using test::TestWindow;
using test::waitFor;

// On the test desktop's openbox, which keeps four desktops.
TEST(X11Desktops, AWindowLeftOnAnotherDesktopIsToldAndBroughtOver)
{
    auto opened = Connection::open();
    ASSERT_TRUE(opened) << opened.error();
    ::Display* display = opened.value().get();
    // The windows belong to a second connection, so the code under test meets them as another
    // application's.
    auto otherOpened = Connection::open();
    ASSERT_TRUE(otherOpened) << otherOpened.error();
    ::Display* app = otherOpened.value().get();

    ASSERT_EQ(currentDesktop(display), 0u);
    TestWindow left(app, {.title = "Left behind"});
    // It stays unmapped until `showOnEveryDesktop` has marked it, so that the window manager finds
    // the mark when it takes the window in.
    TestWindow everywhere(app, {.title = "On every desktop", .map = false});
    showOnEveryDesktop(app, everywhere.id());
    XMapWindow(app, Window(everywhere.id()));
    // The waits below ask through the other connection, which does not send what is still buffered
    // in this one.
    XFlush(app);
    ASSERT_TRUE(waitFor([&] { return test::managedByWindowManager(display, left.id()); }));
    ASSERT_TRUE(waitFor([&] { return test::managedByWindowManager(display, everywhere.id()); }));
    EXPECT_FALSE(onAnotherDesktop(display, left.id()));

    ASSERT_EQ(std::system("wmctrl -s 2"), 0);
    ASSERT_TRUE(waitFor([&] { return currentDesktop(display) == 2u; }));
    EXPECT_TRUE(onAnotherDesktop(display, left.id()));
    EXPECT_FALSE(onAnotherDesktop(display, everywhere.id()));

    moveToCurrentDesktop(display, left.id());
    EXPECT_TRUE(waitFor([&] { return !onAnotherDesktop(display, left.id()); }));
    EXPECT_EQ(currentDesktop(display), 2u) << "the user was taken along";
    // Back on desktop 0, a window that was really moved to desktop 2 is on another desktop again,
    // while one shown on every desktop would not be.
    ASSERT_EQ(std::system("wmctrl -s 0"), 0);
    EXPECT_TRUE(waitFor([&] { return onAnotherDesktop(display, left.id()); })) << "it was put on every desktop";
}

} // namespace qc::x11
