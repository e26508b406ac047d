#pragma once

#include <cstdint>
#include <optional>

typedef struct _XDisplay Display;

namespace qc::x11 {

// Asks the window manager to show a window on every virtual desktop. Call before the window is
// mapped, when window managers read what they show a new window with; Qt keeps the added state
// when it maps the window. Use on the thread that owns the connection.
void showOnEveryDesktop(::Display* display, std::uint32_t window);

// The virtual desktop the user is on, as the window manager says; nothing without one that
// keeps desktops.
std::optional<std::uint32_t> currentDesktop(::Display* display);

// Whether the window manager keeps the window on a virtual desktop other than the user's, where
// it is mapped yet not seen. A window on every desktop, or without a desktop, is not.
bool onAnotherDesktop(::Display* display, std::uint32_t window);

// Asks the window manager to move a mapped window to the desktop the user is on. Does nothing
// when the window is there already or the window manager keeps no desktops.
void moveToCurrentDesktop(::Display* display, std::uint32_t window);

} // namespace qc::x11
