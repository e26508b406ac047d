#pragma once

#include "render/image/ImageOps.h"

#include <QImage>

#include <functional>

namespace qc::pointer {

// The pictures of the drawn pointer on the canvas (pixels, top-left origin): one pointer image
// placed on its hot spot, the motion-blurred sum of sub-frames and the pointer with its soft
// shadow over a frame.
namespace PointerDrawing {

// A premultiplied ARGB picture as a canvas image at the origin, sharing its pixels.
render::Image wrap(const QImage& image);

// `image` (drawn at `imageScale` pixels per point) scaled to `k` pixels per point and moved so
// that its hot spot (points, from its top-left corner) lands on `point`, at opacity `alpha`.
render::Image placed(const render::ImageOps& ops, const render::Image& image, double imageScale, double k,
                     render::PointF point, double hotX, double hotY, double alpha, render::PixelBox canvas);

// The sum of `count` sub-frames made by `subFrame` (i = 0 ... count − 1), each weighted by
// `weight` (1/count for a motion blur at full opacity), added in floating point so faint
// sub-frames are not lost to rounding. Empty when every sub-frame is.
render::Image summed(int count, const std::function<render::Image(int)>& subFrame, double weight);

// The pointer over `picture` with, when `shadow` is set, a black shadow at 35 % of the pointer's
// opacity, blurred by 1.2 k and dropped by k; cropped to the canvas.
render::Image withPointer(const render::ImageOps& ops, const render::Image& picture, const render::Image& pointer,
                          bool shadow, double k, render::PixelBox canvas);

} // namespace PointerDrawing
} // namespace qc::pointer
