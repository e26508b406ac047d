#include "render/renderer/CursorRenderer.h"

namespace qc::render {

std::optional<CursorRenderer::StillCanvas> CursorRenderer::stillCanvasAt(double t) const
{
    // What `render` does besides placing the screen on the backdrop and drawing the pointer.
    if (!canvasBackdrop_ || !camera_.isIdentity() || drawsMoreThanScreenAt(t) || !placement_.isAxisAligned()
        || !placement_.invertible())
        return std::nullopt;
    return StillCanvas{&*canvasBackdrop_, screenMask_ ? &*screenMask_ : nullptr, placement_, screenRect_, cornerRadius_};
}

} // namespace qc::render
