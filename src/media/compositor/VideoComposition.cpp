/*
 * Picks the tracks a composition's frames need and later draws each frame through one shared
 * renderer. makeComposition settles size, rate and track IDs once; renderFrame reads that result
 * without changing it and lets those IDs decide which source pictures reach the renderer.
 */
#include "media/compositor/VideoComposition.h"

namespace qc::render {

Result<VideoComposition, std::string> makeComposition(std::shared_ptr<const CursorRenderer> renderer,
                                                      const media::Composition& composition)
{
    if (composition.screen.segments.empty() || !renderer)
        return fail(std::string("No video frames were captured."));
    VideoComposition video;
    video.renderSize = renderer->outputSize();
    video.frameRate = renderer->frameRate();
    OverlayInstruction& in = video.instruction;
    in.duration = composition.duration;
    in.screenTrackID = composition.screen.id;
    in.requiredSourceTrackIDs.push_back(in.screenTrackID);
    if (const media::VideoTrack* camera = composition.drawnCamera()) {
        in.cameraTrackID = camera->id;
        in.requiredSourceTrackIDs.push_back(*in.cameraTrackID);
    }
    if (composition.drawnSecondShot()) {
        in.slideTrackID = media::Composition::kSecondShotTrackId;
        in.requiredSourceTrackIDs.push_back(*in.slideTrackID);
    }
    // Moved last, because the size and rate above are still read through this pointer, which is
    // null afterwards.
    in.renderer = std::move(renderer);
    return video;
}

Result<Image, std::string> renderFrame(const VideoComposition& composition, const CompositionRequest& request)
{
    if (!request.screen || request.screen->empty() || !composition.instruction.renderer)
        return fail(std::string("Missing video frame"));
    // A picture handed in for an optional track the instruction does not carry is replaced by
    // null, so a camera picture is ignored when drawnCamera() gave none.
    return composition.instruction.renderer->render(*request.screen, request.compositionTime,
                                                    composition.instruction.cameraTrackID ? request.camera : nullptr,
                                                    composition.instruction.slideTrackID ? request.otherShot : nullptr);
}

} // namespace qc::render
