/*
 * Declares the `ImageOps` table for the processor; calls chain by passing one returned `Image` in
 * as the next one's input.
 */
#pragma once

#include "image/ImageOps.h"

namespace qc::render {

// The image operations on the processor, in 8-bit premultiplied BGRA. Stateless: one instance
// serves every thread.
class CpuImageOps final : public ImageOps {
public:
    // `color` has straight alpha while pixels are premultiplied, so red 1 at alpha 0.5 is stored
    // as about half of 255.
    Image solid(PixelBox box, Color color) const override;
    Image linearGradient(PixelBox box, PointF p0, Color c0, PointF p1, Color c1) const override;
    Image radialGradient(PixelBox box, PointF centre, double r0, Color c0, double r1, Color c1) const override;
    Image roundedRectangle(RectF rect, double radius, Color color) const override;
    // `planes::resampledPixels` returns false for a rotation or shear, so such a transform can't
    // be resampled through it.
    Image transformed(const Image& source, const Affine& transform, PixelBox within) const override;
    Image cropped(const Image& source, PixelBox box) const override;
    Image clamped(const Image& source, PixelBox box) const override;
    Image colorMatrix(const Image& source, const ColorMatrix& matrix) const override;
    Image gaussian(const Image& source, double sigma) const override;
    Image motionBlur(const Image& source, double radius, double angle) const override;
    Image over(const Image& top, const Image& bottom) const override;
    Image add(const Image& top, const Image& bottom) const override;
    Image multiply(const Image& top, const Image& bottom) const override;
    Image sourceOut(const Image& source, const Image& mask) const override;
    Image blendWithMask(const Image& foreground, const Image& background, const Image& mask) const override;

    Image summed(const Image& source, std::span<const Copy> copies, PixelBox within) const override;
    // Zoom framing and zoom motion blur.
    Image averagedWithMoved(const Image& source, const Affine& motion, PixelBox within, int step) const override;
    // With a core spanning x 0 to 3, x = -1 reads 0 and x = -4 reads 3; from -5 outwards 3
    // repeats.
    Image mirrored(const Image& core, PixelBox box) const override;
    // The halving steps alternate their rounding by number: 10 and 11 average to 11 on step 0 but
    // to 10 on step 1.
    Image directionalBlur(const Image& source, double spread, double angle, PixelBox within) const override;
};

} // namespace qc::render
