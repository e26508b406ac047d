/*
 * Turns capture modes into text and back; reading compares against what writing gives, so the two
 * spellings cannot drift apart.
 */
#include "session/take/TakeTypes.h"

namespace qc {

std::string_view rawValue(CaptureMode mode)
{
    switch (mode) {
    case CaptureMode::display: return "display";
    case CaptureMode::window: return "window";
    case CaptureMode::area: return "area";
    }
    // Reached only by a value outside the enumerators.
    return "display";
}

std::optional<CaptureMode> captureModeFromRaw(std::string_view raw)
{
    for (CaptureMode mode : {CaptureMode::display, CaptureMode::window, CaptureMode::area})
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

} // namespace qc
