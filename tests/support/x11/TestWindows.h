#pragma once

// Windows the tests make themselves, on a connection of their own, the way another
// application would. Destroying one waits until the window manager has let go of it.

#include "platform/x11/Rect.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

namespace qc::x11 {
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
} // namespace qc::x11

namespace qc::x11::test {

struct MinimumSize {
    int width = 0;
    int height = 0;
};

struct TestWindowSpec {
    std::string title = "Test window";
    std::string appInstance = "testapp";
    std::string appName = "TestApp";
    std::int32_t pid = 0;                 // 0: no _NET_WM_PID
    Rect client{200, 150, 400, 300};      // where the client area is asked for
    std::vector<std::string> types{};     // _NET_WM_WINDOW_TYPE atoms
    std::vector<std::string> states{};    // _NET_WM_STATE atoms, set before mapping
    bool map = true;
    bool latin1Title = false;             // set WM_NAME as STRING only, no _NET_WM_NAME
    std::optional<MinimumSize> minimumSize{};
};

class TestWindow {
public:
    TestWindow(::Display* display, const TestWindowSpec& spec);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    std::uint32_t id() const { return std::uint32_t(window_); }
    void destroy();

private:
    ::Display* display_;
    Window window_ = None;
};

// Polls until the check holds or the time runs out; true when it held.
bool waitFor(const std::function<bool()>& check,
             std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

// Whether the window manager lists the window among the windows it manages.
bool managedByWindowManager(::Display* display, std::uint32_t window);

// After destroying a window: waits until the window manager no longer manages it. The
// next connection may be handed the same window id, and a window manager that has not
// yet seen the old window go would take the new one for it.
void waitUntilReleased(::Display* display, std::uint32_t window);

// The geometry of a window relative to the root, read straight from the server.
std::optional<Rect> rootGeometry(::Display* display, std::uint32_t window);

} // namespace qc::x11::test
