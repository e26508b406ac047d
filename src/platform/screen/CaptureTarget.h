#pragma once

#include "platform/x11/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qc::screen {

// What a screen source records.
struct CaptureTarget {
    enum class Kind {
        display, // a rectangle of the screen as it looks, minus the windows kept out
        window,  // one window alone, even where others cover it
    };
    Kind kind = Kind::display;
    // Display: the display's rectangle in root pixels.
    x11::Rect display;
    // Window: the application's (client) window; its frame, decorations included, is recorded.
    std::uint32_t window = 0;

    // Kept out of a display recording: the windows of this process (when set)...
    std::optional<std::int32_t> keepOutProcess;
    // ...except these (client or frame ids)...
    std::vector<std::uint32_t> keepIn;
    // ...and these windows whatever their process.
    std::vector<std::uint32_t> keepOut;

    bool keepsOutAnything() const { return keepOutProcess.has_value() || !keepOut.empty(); }
};

} // namespace qc::screen
