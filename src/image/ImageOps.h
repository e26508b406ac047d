#pragma once

#include "image/Geometry.h"
#include "image/Image.h"

#include <span>

namespace qc::render {

// A colour matrix on straight (not premultiplied) colour: each output component is the dot
// product of its vector with the input (r, g, b, a) plus its bias.
struct ColorMatrix {
    float r[4] = {1, 0, 0, 0};
    float g[4] = {0, 1, 0, 0};
    float b[4] = {0, 0, 1, 0};
    float a[4] = {0, 0, 0, 1};
    float bias[4] = {0, 0, 0, 0};
};

// The picture operations the frame renderer is drawn with. Every operation makes a new image
// and leaves its inputs alone, and works out only the pixels its result covers, so a backend
// may run any number of them at once on different threads. The CPU backend is the one that
// ships; a graphics-card backend implements the same table.
class ImageOps {
public:
    virtual ~ImageOps() = default;

    // Generators: the pixels of `box` only.
    virtual Image solid(PixelBox box, Color color) const = 0;
    // Colour c0 at p0 to c1 at p1, constant beyond them along the line.
    virtual Image linearGradient(PixelBox box, PointF p0, Color c0, PointF p1, Color c1) const = 0;
    // c0 inside radius r0 of the centre, c1 outside r1, blended between.
    virtual Image radialGradient(PixelBox box, PointF centre, double r0, Color c0, double r1, Color c1) const = 0;
    // `rect` with corners of `radius` (at most half its shorter side) filled with `color`,
    // anti-aliased; transparent elsewhere.
    virtual Image roundedRectangle(RectF rect, double radius, Color color) const = 0;

    // Geometry. `transformed` resamples once (bilinear) and fills only the part of `within` the
    // moved picture covers.
    virtual Image transformed(const Image& source, const Affine& transform, PixelBox within) const = 0;
    virtual Image cropped(const Image& source, PixelBox box) const = 0;
    // The picture with its edge pixels repeated outwards until it covers `box`.
    virtual Image clamped(const Image& source, PixelBox box) const = 0;

    virtual Image colorMatrix(const Image& source, const ColorMatrix& matrix) const = 0;

    // Blurs grow the picture by their reach.
    virtual Image gaussian(const Image& source, double sigma) const = 0;
    // Smears along `angle` (radians, 0 = along x) over `radius` pixels each way.
    virtual Image motionBlur(const Image& source, double radius, double angle) const = 0;

    // Compositing of premultiplied pictures.
    virtual Image over(const Image& top, const Image& bottom) const = 0;
    virtual Image add(const Image& top, const Image& bottom) const = 0;
    virtual Image multiply(const Image& top, const Image& bottom) const = 0;
    // `source` where `mask` is not (source × (1 − mask alpha)).
    virtual Image sourceOut(const Image& source, const Image& mask) const = 0;
    // `foreground` where the mask is opaque, `background` where it is transparent, mixed by
    // the mask's alpha between.
    virtual Image blendWithMask(const Image& foreground, const Image& background, const Image& mask) const = 0;

    // One picture laid down several times, as a motion blur draws a moving shape: the sum of
    // `source` moved by each copy's transform (resampled once, bilinear) times the copy's
    // weight, added in floating point and rounded once at the end, so many faint copies are not
    // lost to 8-bit rounding. Covers only the part of `within` the copies reach.
    struct Copy {
        Affine transform;
        double weight = 1;
    };
    virtual Image summed(const Image& source, std::span<const Copy> copies, PixelBox within) const = 0;
    // Zoom framing and zoom motion blur.
    // The even mix of `source` and a copy of it moved by `motion` (scales and moves only), the
    // copy's edge pixels repeated outwards; covers `within`. One halving step of the zoom
    // motion blur: n steps average 2^n copies. `step` numbers the steps of one chain from 0:
    // even steps round the 8-bit mean up and odd ones down, so the chain keeps the brightness
    // of the mean of its copies.
    virtual Image averagedWithMoved(const Image& source, const Affine& motion, PixelBox within, int step) const = 0;
    // `core` mirrored across its four edges and corners, covering `box`: a pixel beyond an edge
    // reads the pixel as far inside it; beyond one mirrored copy the copies' edge pixels repeat.
    virtual Image mirrored(const Image& core, PixelBox box) const = 0;

    // A picture sliding along `angle` (radians, 0 = along x, y down) during the exposure: the
    // mean of copies spread evenly over `spread` pixels centred on the picture, its edge pixels
    // repeated outwards; covers `within`. Made by halving steps of `averagedWithMoved`, so it
    // costs a few full-frame passes however long the smear.
    virtual Image directionalBlur(const Image& source, double spread, double angle, PixelBox within) const = 0;
};

} // namespace qc::render
