/*
 * Checks the monitor list on the test desktop, and the messages `Connection::open` gives when
 * DISPLAY is unset or names a server that cannot be reached.
 */
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"

#include <gtest/gtest.h>

namespace qc::x11 {

TEST(X11Displays, ListsTheScreensMonitorAsPrimary)
{
    auto connection = Connection::open();
    ASSERT_TRUE(connection) << connection.error();
    const auto list = displays(connection->get());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].frame, (Rect{0, 0, 1920, 1080}));
    EXPECT_FALSE(list[0].name.empty());
    EXPECT_NE(list[0].id, 0u);
    EXPECT_TRUE(list[0].primary) << "with no primary output set, the first monitor is the primary one";
}

TEST(X11Connection, SaysWhatToDoWhenThereIsNoDisplay)
{
    const char* saved = std::getenv("DISPLAY");
    // The text is copied because the pointer from getenv may not outlast the changes to the
    // variable.
    const std::string keep = saved != nullptr ? saved : "";
    unsetenv("DISPLAY");
    auto none = Connection::open();
    setenv("DISPLAY", ":9999", 1);
    auto unreachable = Connection::open();
    // Restored before the first assertion: a failing ASSERT leaves the test at once, and later
    // tests would then look for display :9999.
    setenv("DISPLAY", keep.c_str(), 1);

    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("DISPLAY is not set"), std::string::npos) << none.error();
    ASSERT_FALSE(unreachable);
    EXPECT_NE(unreachable.error().find("\":9999\""), std::string::npos) << unreachable.error();
}

} // namespace qc::x11
