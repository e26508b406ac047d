#pragma once

// The test desktop's display, as a capture target, for the screen recorder's tests.

#include "platform/screen/CaptureTarget.h"
#include "platform/x11/Connection.h"
#include "platform/x11/Displays.h"

#include <gtest/gtest.h>

namespace qc::test {

struct Desktop {
    x11::Connection connection;
    x11::Rect screen;
};

inline Desktop& desktop()
{
    static Desktop* d = [] {
        auto c = x11::Connection::open(); // also readies Xlib for threads before any painter
        EXPECT_TRUE(c);
        auto shown = x11::displays(c->get());
        EXPECT_FALSE(shown.empty());
        return new Desktop{std::move(*c), shown.front().frame};
    }();
    return *d;
}

inline screen::CaptureTarget displayTarget()
{
    screen::CaptureTarget t;
    t.kind = screen::CaptureTarget::Kind::display;
    t.display = desktop().screen;
    return t;
}

} // namespace qc::test
