#pragma once

#include "image/ImageOps.h"

#include <QImage>


namespace qc::pointer {

// The pictures of the drawn pointer on the canvas (pixels, top-left origin): one pointer image
// placed on its hot spot, the motion-blurred sum of sub-frames and the pointer with its soft
// shadow over a frame.
namespace PointerDrawing {

// A premultiplied ARGB picture as a canvas image at the origin, sharing its pixels.
render::Image wrap(const QImage& image);

// The transform that draws `image` (made at `imageScale` pixels per point) at `k` pixels per
// point with its hot spot (points, from its top-left corner) on `point`.
render::Affine placement(const render::Image& image, double imageScale, double k, render::PointF point, double hotX,
                         double hotY);

// `image` (drawn at `imageScale` pixels per point) scaled to `k` pixels per point and moved so
// that its hot spot (points, from its top-left corner) lands on `point`, at opacity `alpha`.
render::Image placed(const render::ImageOps& ops, const render::Image& image, double imageScale, double k,
                     render::PointF point, double hotX, double hotY, double alpha, render::PixelBox canvas);

// The pointer over its shadow, on a layer of their size only: black at 35 % of the pointer's
// opacity, blurred by 1.2 k and dropped by k, cropped to the canvas.
render::Image shadowed(const render::ImageOps& ops, const render::Image& pointer, double k, render::PixelBox canvas);

// The pointer over `picture` with, when `shadow` is set, a black shadow at 35 % of the pointer's
// opacity, blurred by 1.2 k and dropped by k; cropped to the canvas.
render::Image withPointer(const render::ImageOps& ops, const render::Image& picture, const render::Image& pointer,
                          bool shadow, double k, render::PixelBox canvas);

} // namespace PointerDrawing
} // namespace qc::pointer
