#pragma once

#include "platform/x11/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace qc::x11 {

// One monitor of the X screen.
struct DisplayInfo {
    // The first RandR output that shows the monitor (stable while the server runs); the
    // monitor's name atom when it has no output; 0 for the whole-root fallback.
    std::uint32_t id = 0;
    std::string name;   // "HDMI-1", "eDP-1", ...
    Rect frame;         // in root pixels
    bool primary = false;
    // The monitor's maker and model from its EDID ("Dell U2720Q"), empty when it gives none.
    std::string monitor;

    // What the user sees: the monitor's name, else the output's.
    const std::string& shownName() const { return monitor.empty() ? name : monitor; }

    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

// The active monitors, primary first, then in the order RandR gives them; when no output is
// set as primary, the first monitor counts as the primary one. When RandR reports
// none, one display named "screen" that covers the root window. Empty only when the server
// cannot be asked at all.
// Use on the thread that owns the connection.
std::vector<DisplayInfo> displays(::Display* display);

} // namespace qc::x11
