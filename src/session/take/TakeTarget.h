#pragma once

#include "session/take/ShareableContent.h"
#include "session/take/TakeTypes.h"
#include "capture/screen/ScreenRecorder.h"
#include "platform/screen/CaptureTarget.h"

#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qc {

// Exactly what the recorders of one take get. Rectangles are root pixels, top-left origin.
struct TakeTarget {
    screen::CaptureTarget capture;
    QRectF captureRect;                  // what the pointer tracker records relative to
    std::optional<x11::Rect> sourceRect; // the part of the display or window recorded
    PixelSize pixelSize;
    FrameTarget frame;
    // Where a followed window's capture lies now; empty for displays and areas on a display.
    std::function<std::optional<QRectF>()> follow;
};

// Why a take could not work out its target.
struct TargetFailure {
    enum class Then { nothing, refreshWindows, pickRegion };
    std::string error;
    std::string logLine; // empty: nothing logged
    Then then = Then::nothing;
};

// The capture settings read when the target is worked out.
struct TargetRequest {
    CaptureMode mode = CaptureMode::display;
    std::optional<std::uint32_t> selectedDisplayID;
    std::optional<std::uint32_t> selectedWindowID;
    std::optional<QRectF> region;
    AreaSource areaSource;
    std::vector<std::uint32_t> editorWindows; // our own windows kept in a display recording
    std::int32_t ownPid = 0;
};

// Turns the settings into what the recorders get, from freshly listed content. Lines worth
// keeping for a later look go to the log.
std::variant<TakeTarget, TargetFailure> resolveTarget(const TargetRequest& request, const ShareableContent& content,
                                                      ContentSource& source);

} // namespace qc
