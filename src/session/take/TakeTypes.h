#pragma once

#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qc {

// What kind of thing a take records.
enum class CaptureMode { display, window, area };

std::string_view rawValue(CaptureMode mode);
// Exactly "display", "window" or "area".
std::optional<CaptureMode> captureModeFromRaw(std::string_view raw);

// A camera or microphone offered for a take: its stable id and the name shown.
struct InputDevice {
    std::string id;
    std::string name;
    friend bool operator==(const InputDevice&, const InputDevice&) = default;
};

// What an area take is bound to.
struct AreaSource {
    enum class Kind {
        automaticWindow, // the window under the area, found when the take starts
        explicitWindow,  // the window `window`
        screen,          // the display under the area
    };
    Kind kind = Kind::screen;
    std::uint32_t window = 0;
};

// An on-screen window of another application that holds a whole area.
struct AreaWindow {
    std::uint32_t id = 0;
    std::string app;
    QRectF frame;
};

// What the recording frame outlines during a take.
struct FrameTarget {
    enum class Kind { area, window, display };
    Kind kind = Kind::display;
    QRectF area;            // for an area
    std::uint32_t id = 0;   // the window or the display
};

} // namespace qc
