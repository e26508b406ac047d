#include "platform/x11/DesktopScale.h"

#include <X11/Xlib.h>

#include <charconv>
#include <cstring>

namespace qc::x11 {

double desktopScale(::Display* display)
{
    if (display == nullptr)
        return 1;
    // Xlib reads the resources the desktop put on the root window when the connection opened.
    const char* dpi = XGetDefault(display, "Xft", "dpi");
    if (dpi == nullptr)
        return 1;
    double value = 0;
    const auto [end, error] = std::from_chars(dpi, dpi + std::strlen(dpi), value);
    if (error != std::errc{} || !(value >= 48 && value <= 480))
        return 1;
    return value / 96;
}

} // namespace qc::x11
