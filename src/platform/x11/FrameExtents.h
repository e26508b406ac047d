#pragma once

#include <cstdint>
#include <optional>

typedef struct _XDisplay Display;

namespace qc::x11 {

// The widths of the decorations a window manager puts around a window: its title bar (top) and
// borders.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The frame the window manager puts, or will put, around `window`: what it says the window has,
// and for a window not yet shown what it answers when asked (_NET_REQUEST_FRAME_EXTENTS), within
// `seconds`. Nothing without a window manager that frames windows and says so. Use on the thread
// that owns the connection.
std::optional<FrameExtents> frameExtents(::Display* display, std::uint32_t window, double seconds);

} // namespace qc::x11
