/*
 * Reads and sets the window manager's desktop properties. Showing a window everywhere writes
 * properties on the window itself, while moving a mapped one sends a request to the root window,
 * and only after the window's desktop is found to differ from the current one.
 */
#include "platform/x11/Desktops.h"

#include "platform/x11/ErrorTrap.h"
#include "platform/x11/Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qc::x11 {

namespace {

// 0xFFFFFFFF: every desktop, as window managers read _NET_WM_DESKTOP.
constexpr unsigned long everyDesktop = 0xFFFFFFFF;

std::optional<unsigned long> desktopOf(::Display* display, Window window)
{
    const auto values =
        detail::longs(display, window, XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL);
    if (values.empty())
        return std::nullopt;
    // Xlib hands over 32-bit items as C longs, so where those have 64 bits an all-ones item can
    // arrive sign-extended; the mask brings it back to 0xFFFFFFFF, equal to everyDesktop.
    return values.front() & 0xFFFFFFFFul;
}

} // namespace

void showOnEveryDesktop(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    // Format 32 makes Xlib read the data as longs, so a 32-bit variable here would be read past
    // its end.
    const unsigned long all = everyDesktop;
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&all), 1);
    // Window managers that go by the state instead; they empty it when the window is hidden.
    const Atom sticky = XInternAtom(display, "_NET_WM_STATE_STICKY", False);
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&sticky), 1);
    trap.failed();
}

std::optional<std::uint32_t> currentDesktop(::Display* display)
{
    const auto values = detail::longs(display, DefaultRootWindow(display),
                                      XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL);
    if (values.empty())
        return std::nullopt;
    return std::uint32_t(values.front());
}

bool onAnotherDesktop(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    const auto current = currentDesktop(display);
    const auto desktop = desktopOf(display, Window(window));
    // Whatever can't be determined counts as not elsewhere. Otherwise the numbers decide: window
    // on 2, user on 0 gives true.
    if (trap.failed() || !current || !desktop || *desktop == everyDesktop)
        return false;
    return *desktop != *current;
}

void moveToCurrentDesktop(::Display* display, std::uint32_t window)
{
    // This also stops windows shown on every desktop, which a move would pin to one.
    if (!onAnotherDesktop(display, window))
        return;
    ErrorTrap trap(display);
    detail::sendToRoot(display, Window(window), XInternAtom(display, "_NET_WM_DESKTOP", False),
                       {long(*currentDesktop(display)), detail::userToolSource, 0, 0, 0});
    XFlush(display);
    trap.failed();
}

} // namespace qc::x11
