#pragma once

#include "model/look/CameraSection.h"
#include "model/look/CameraSettings.h"
#include "model/look/CanvasSettings.h"
#include "model/look/CursorSettings.h"
#include "model/path/CursorKeyframe.h"
#include "model/pointer/CursorHide.h"
#include "model/pointer/CursorTrack.h"
#include "model/timemap/TimeMap.h"
#include "model/zoom/ZoomSegment.h"

#include <memory>
#include <optional>
#include <vector>

namespace qc::render {

struct PointerImages;
struct TextHighlighter;
namespace captions {
class CaptionRenderer;
}

// Everything a frame renderer is built from, as the playback build gathers it. Times are
// recording seconds unless said otherwise.
struct RendererInputs {
    // The pointer record as shown (without ignored clicks); never null. Shared rather than copied:
    // the pointer's path and look tables made from it are kept for the next renderer of the
    // same record.
    std::shared_ptr<const CursorTrack> track = std::make_shared<const CursorTrack>();
    CursorSettings settings;
    std::vector<ZoomSegment> zooms;
    // Absent when no edit changes the timing.
    std::optional<TimeMap> timeMap;
    // Hand-edited pointer path; absent or empty = none.
    std::optional<std::vector<CursorKeyframe>> keyframes;
    // Absent = no webcam.
    std::optional<CameraSettings> camera;
    std::vector<CameraSection> cameraSections;
    // The stretch of the recording the webcam covers.
    std::optional<TimeMap::Range> cameraFootage;
    CanvasSettings canvas;
    std::vector<CursorHide> cursorHides;
    PixelSize videoSize;
    double duration = 0;
    // Built for the editor's preview rather than for an export.
    bool preview = false;
    // The pictures of the pointer shapes; absent: the pointer is not drawn (ripples are).
    std::shared_ptr<const PointerImages> pointerImages;
    // The subtitles laid over every frame; absent: none.
    std::shared_ptr<const captions::CaptionRenderer> captions;
    // The selection tint of a still picture's highlighted words; absent: none.
    std::shared_ptr<const TextHighlighter> highlighter;
};

} // namespace qc::render
