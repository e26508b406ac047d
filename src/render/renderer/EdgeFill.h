#pragma once

#include "model/look/CanvasSettings.h"
#include "model/zoom/ZoomSegment.h"
#include "image/ImageOps.h"

namespace qc::render {

// What a zoomed view shows beyond the edge of the picture it magnifies, by the zoom block's
// edge style. Every fill is worked out only over the part of the canvas the view sees, and the
// wide blurs at a reduced size.

// A gaussian blur of `sigma` pixels; large ones are worked out at a reduced size and scaled
// back, which a blur that wide cannot tell apart.
Image softened(const ImageOps& ops, const Image& image, double sigma);

// The part of `extent` the fill leaves alone: for stop the whole extent, otherwise the extent
// inset by the trim (a negative trim counts as 0, at most a quarter of each side).
PixelBox untrimmedBox(PixelBox extent, ZoomSegment::EdgeStyle style, double trim);

// The fill behind `image` for stop, extend, mirror and soft mirror over the pixels `seen`: the
// edge pixels repeated (stop, and extend blurred more the farther it lies from the picture),
// or the picture mirrored across its edges (mirror, and soft mirror blurred and dimmed
// outwards). `inner` is `untrimmedBox` of the image's extent; the caller lays the picture
// cropped to it over the fill.
Image edgeFill(const ImageOps& ops, const Image& image, PixelBox inner, ZoomSegment::EdgeStyle style, PixelBox seen);

// The backdrop edge style without a canvas: the canvas background at three times the size of
// `extent` (centred on it) with the screen's tight and wide shadows, drawn at `scale` of its
// size (it is seen only beyond the screen's edges, and the view rarely magnifies it much).
// `radius` is the screen's corner radius and `pixelsPerPoint` converts screen points to pixels.
// Scale it by 1 / `scale` to lay it over the canvas.
Image backdropPlate(const ImageOps& ops, const CanvasSettings& canvas, PixelBox extent, double radius, double pixelsPerPoint,
                    double scale);
// The scale a plate of `extent` is drawn at: half size, less for very large screens so that a
// plate stays near 5 million pixels.
double backdropPlateScale(PixelBox extent);

} // namespace qc::render
