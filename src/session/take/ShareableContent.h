#pragma once

#include "base/Result.h"
#include "platform/x11/Displays.h"
#include "platform/x11/WindowInfo.h"

#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qc {

// What can be recorded right now: the displays, and the top-level windows front to back
// (desktop elements left out).
struct ShareableContent {
    std::vector<x11::DisplayInfo> displays;
    std::vector<x11::WindowInfo> windows;
};

// Lists what can be recorded and looks windows up. The X11 one asks the display server; tests
// use a fake. Main thread.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // On-screen windows only. The error is a sentence for the user.
    virtual Result<ShareableContent, std::string> list() = 0;
    // A window's current frame, decorations included; none when it is gone.
    virtual std::optional<QRectF> windowFrame(std::uint32_t window) = 0;
    // The display new windows appear on.
    virtual std::optional<std::uint32_t> mainDisplay() = 0;
};

inline QRectF toRectF(const x11::Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

} // namespace qc
