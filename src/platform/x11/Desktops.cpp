#include "platform/x11/Desktops.h"

#include "platform/x11/ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qc::x11 {

void showOnEveryDesktop(::Display* display, std::uint32_t window)
{
    ErrorTrap trap(display);
    // 0xFFFFFFFF: every desktop, as window managers read _NET_WM_DESKTOP.
    const unsigned long all = 0xFFFFFFFF;
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&all), 1);
    // Window managers that go by the state instead; they empty it when the window is hidden.
    const Atom sticky = XInternAtom(display, "_NET_WM_STATE_STICKY", False);
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&sticky), 1);
    trap.failed();
}

} // namespace qc::x11
