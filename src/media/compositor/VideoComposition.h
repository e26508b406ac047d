#pragma once

#include "base/Result.h"
#include "media/composition/Composition.h"
#include "render/renderer/CursorRenderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qc::render {

// The one instruction of a video composition: it spans the whole composition and carries the
// renderer and the tracks each frame needs.
struct OverlayInstruction {
    double start = 0;
    double duration = 0;
    int screenTrackID = 0;
    std::optional<int> cameraTrackID;
    std::optional<int> slideTrackID;
    // The screen's, then the webcam's, then the second shot's.
    std::vector<int> requiredSourceTrackIDs;
    std::shared_ptr<const CursorRenderer> renderer;
};

// How a composition's frames are drawn: at the renderer's size and rate, through the renderer.
struct VideoComposition {
    PixelSize renderSize;
    int frameRate = 24;
    OverlayInstruction instruction;

    double frameDuration() const { return 1.0 / frameRate; }
};

// Fails with "No video frames were captured." when the composition has no screen pictures.
Result<VideoComposition, std::string> makeComposition(std::shared_ptr<const CursorRenderer> renderer,
                                                      const media::Composition& composition);

// The source pictures of one frame, by track.
struct CompositionRequest {
    double compositionTime = 0;
    const Image* screen = nullptr;
    const Image* camera = nullptr;
    const Image* otherShot = nullptr;
};

// Draws one requested frame. Fails with "Missing video frame" when there is no screen picture.
// Any thread, several frames at once.
Result<Image, std::string> renderFrame(const VideoComposition& composition, const CompositionRequest& request);

} // namespace qc::render
