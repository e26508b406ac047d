#pragma once

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace qc::x11 {

// One picture of a window's icon: non-premultiplied ARGB pixels, row after row.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Of the pictures in a _NET_WM_ICON value (width, height, then width × height pixels, again
// and again), the smallest at least `size` pixels on its longer side, else the largest. A
// picture whose stated size does not fit in what is left of the value ends the reading, so a
// malformed property from another application never reads past its end.
std::optional<WindowIcon> pickIcon(const std::vector<unsigned long>& property, int size);

// The icon a window gives in _NET_WM_ICON (the client window, not the frame), picked as above;
// nothing when it gives none. Use on the thread that owns the connection.
std::optional<WindowIcon> windowIcon(::Display* display, std::uint32_t window, int size);

} // namespace qc::x11
