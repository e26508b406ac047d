#pragma once

// Reading window properties. Internal to this folder: it brings in Xlib and its macros.

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qc::x11::detail {

// The atoms the window functions use, fetched in one round trip.
struct Atoms {
    explicit Atoms(::Display* display);

    Atom utf8String, wmState, netSupported, netSupportingWmCheck, netClientList,
        netClientListStacking, netActiveWindow, netMoveResizeWindow, netWmPid, netWmName,
        netFrameExtents, netWmWindowOpacity, netWmState, netWmStateAbove, netWmStateBelow,
        netWmStateHidden, netWmStateMaximizedVert, netWmStateMaximizedHorz,
        netWmStateFullscreen, netWmWindowType, typeDesktop, typeDock, typeToolbar, typeMenu,
        typeUtility, typeSplash, typeDialog, typeDropdownMenu, typePopupMenu, typeTooltip,
        typeNotification, typeCombo, typeDnd, typeNormal;
};

// A 32-bit-format property as a list of values (XIDs, atoms, cardinals). Empty when the
// property is missing, has another type, or the window is gone.
std::vector<unsigned long> longs(::Display* display, Window window, Atom property, Atom type);
// Whether the property exists at all, whatever its value.
bool hasProperty(::Display* display, Window window, Atom property);
// An 8-bit text property of the given type, as stored.
std::optional<std::string> bytes(::Display* display, Window window, Atom property, Atom type);

// Sends an EWMH request about `window` to the window manager, through the root window.
void sendToRoot(::Display* display, Window window, Atom type, const std::array<long, 5>& data);

// The source field of EWMH requests: 2 says a pager or similar tool asks on the user's
// behalf, which window managers honour without their focus-stealing checks.
constexpr long userToolSource = 2;

// The window's title in UTF-8: _NET_WM_NAME, else WM_NAME converted from its encoding.
std::string windowTitle(::Display* display, const Atoms& atoms, Window window);

} // namespace qc::x11::detail
