#include "render/renderer/CursorRenderer.h"

#include "render/captions/CaptionRenderer.h"

namespace qc::render {

std::optional<CursorRenderer::StillCanvas> CursorRenderer::stillCanvasAt(double t) const
{
    // What `render` does besides placing the screen on the backdrop and drawing the pointer.
    if (!canvasBackdrop_ || !camera_.isIdentity() || splitShare_ > 0 || cameraSettings_ || transitionAt(t) || highlighter_
        || (captions_ && captions_->track().phrase(t)) || !placement_.isAxisAligned() || !placement_.invertible())
        return std::nullopt;
    return StillCanvas{&*canvasBackdrop_, screenMask_ ? &*screenMask_ : nullptr, placement_, screenRect_, cornerRadius_};
}

} // namespace qc::render
