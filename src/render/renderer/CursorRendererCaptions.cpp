/*
 * Answers whether a frame needs anything besides the screen or the pointer, and lays the subtitle
 * over a picture. The pointer test builds on the broader one, so a new kind of drawing added there
 * counts for both.
 */
#include "render/captions/CaptionRenderer.h"
#include "render/renderer/CursorRenderer.h"

namespace qc::render {

bool CursorRenderer::drawsMoreThanScreenAt(double t) const
{
    return splitShare_ > 0 || cameraSettings_ || highlighter_ || transitionAt(t) || (captions_ && captions_->track().phrase(t));
}

bool CursorRenderer::drawsOnlyPointerAt(double t) const
{
    return !canvasBackdrop_ && placement_.isIdentity() && !screenMask_ && camera_.isIdentity() && !drawsMoreThanScreenAt(t);
}

Image CursorRenderer::withCaptions(const Image& picture, double t) const
{
    if (!captions_)
        return picture;
    captions::Seam seam;
    if (splitShare_ > 0) {
        // The seam stays at the fully open strip's height, 300 for a canvas 1000 high with a share
        // of 0.3, while `amount` carries the easing.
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
