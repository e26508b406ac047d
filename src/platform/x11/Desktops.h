#pragma once

#include <cstdint>

typedef struct _XDisplay Display;

namespace qc::x11 {

// Asks the window manager to show a window on every virtual desktop. Call before the window is
// mapped, when window managers read what they show a new window with; Qt keeps the added state
// when it maps the window. Use on the thread that owns the connection.
void showOnEveryDesktop(::Display* display, std::uint32_t window);

} // namespace qc::x11
