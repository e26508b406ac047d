#pragma once

namespace qc::x11 {

// A rectangle in root-window pixels: origin at the top-left corner of the root window, y downwards.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace qc::x11
