/*
 * Opens an X connection from the DISPLAY variable and wraps it in a move-only owner that closes
 * it. A moved-from object holds null, which the destructor and move assignment test before
 * closing.
 */
#include "platform/x11/Connection.h"

#include "platform/x11/ErrorTrap.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace qc::x11 {

Result<Connection, std::string> Connection::open()
{
    // Several threads each hold a connection, so Xlib's own bookkeeping must be thread-aware.
    static std::once_flag threadsReady;
    // XInitThreads must come before other Xlib calls, hence ahead of XOpenDisplay; threads opening
    // their first connections together wait here until it has run.
    std::call_once(threadsReady, [] { XInitThreads(); });
    ErrorTrap::installHandler();

    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return fail(std::string("Quellcast can't reach the X display because DISPLAY is not set. "
                                "Start Quellcast from your desktop session."));
    ::Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return fail("Quellcast can't open the X display \"" + std::string(name) +
                    "\". Check that your desktop session is running and that DISPLAY is right.");
    return Connection(display);
}

Connection::Connection(Connection&& other) noexcept : display_(std::exchange(other.display_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept
{
    // Without this test, assigning an object to itself would close the display and keep the
    // dangling pointer.
    if (this != &other) {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        display_ = std::exchange(other.display_, nullptr);
    }
    return *this;
}

Connection::~Connection()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

} // namespace qc::x11
