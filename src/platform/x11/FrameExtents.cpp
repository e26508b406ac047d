/*
 * Finds the width of a window's decorations by reading _NET_FRAME_EXTENTS. When the property is
 * absent and a window manager announces itself on the root window, it sends a request and polls
 * until the property appears, the time is up or an X error is caught. One ErrorTrap spans the
 * whole exchange, so a window that vanishes midway ends the wait with no result.
 */
#include "platform/x11/FrameExtents.h"

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace qc::x11 {

namespace {

std::optional<FrameExtents> saidExtents(::Display* display, Window window, Atom property)
{
    const auto values = detail::longs(display, window, property, XA_CARDINAL);
    if (values.size() < 4)
        return std::nullopt;
    // The property lists left, right, top, bottom, the same order as the struct's fields.
    return FrameExtents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

} // namespace

std::optional<FrameExtents> frameExtents(::Display* display, std::uint32_t window, double seconds)
{
    if (!display || !window)
        return std::nullopt;
    ErrorTrap trap(display);
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // After an error said is empty, so this also returns nothing without sending a request.
    if (auto said = saidExtents(display, Window(window), property); said || trap.failed())
        return said;
    // No window manager that follows the desktop standard: nobody would answer.
    if (detail::longs(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                      XA_WINDOW)
            .empty())
        return std::nullopt;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = Window(window);
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    // The answer is the property set on the window; a window manager that does not know the
    // request never sets it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The property is read before the clock is checked, so even zero seconds gives one attempt.
    do {
        if (auto said = saidExtents(display, Window(window), property))
            return said;
        if (trap.failed())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

} // namespace qc::x11
