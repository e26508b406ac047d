/*
 * Asks who owns the selection named after the default screen, _NET_WM_CM_S0 for screen 0; no owner
 * means false.
 */
#include "platform/x11/Compositing.h"

#include <X11/Xlib.h>

#include <string>

namespace qc::x11 {

bool compositingManagerRunning(::Display* display)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != None;
}

} // namespace qc::x11
