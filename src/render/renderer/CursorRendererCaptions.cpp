#include "render/captions/CaptionRenderer.h"
#include "render/renderer/CursorRenderer.h"

namespace qc::render {

bool CursorRenderer::drawsOnlyPointerAt(double t) const
{
    return !canvasBackdrop_ && placement_.isIdentity() && !screenMask_ && camera_.isIdentity() && splitShare_ <= 0 &&
           !cameraSettings_ && !transitionAt(t) && (!captions_ || !captions_->track().phrase(t)) && !highlighter_;
}

Image CursorRenderer::withCaptions(const Image& picture, double t) const
{
    if (!captions_)
        return picture;
    captions::Seam seam;
    if (splitShare_ > 0) {
        seam.y = canvasSize_.height * splitShare_;
        seam.amount = splitAmount(t, cameraSections_, cameraFootage_);
    }
    const auto subtitle = captions_->image(t, canvasSize_, seam);
    if (!subtitle)
        return picture;
    // Only the part on the canvas: a subtitle never widens the frame.
    return ops_->over(ops_->cropped(*subtitle, picture.box()), picture);
}

} // namespace qc::render
