/*
 * Turns a pointer bitmap into a canvas layer and lays it over a frame. A QImage enters through
 * wrap, placed scales and shifts it so that its hot spot lands on a canvas point, and withPointer
 * adds the optional shadow before compositing over the picture. No state is kept between calls.
 */
#include "pointer/drawing/PointerDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace qc::pointer::PointerDrawing {

using render::Affine;
using render::ColorMatrix;
using render::Image;
using render::ImageOps;
using render::PixelBox;
using render::PointF;

Image wrap(const QImage& image)
{
    // The image below gets the raw pixel address together with this shared pointer, because the
    // address is valid only while the converted copy lives.
    auto owned = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return Image::wrap({0, 0, owned->width(), owned->height()}, owned->constBits(),
                       static_cast<int>(owned->bytesPerLine()), owned);
}

Affine placement(const Image& image, double imageScale, double k, PointF point, double hotX, double hotY)
{
    // With imageScale 2 and k 3 the bitmap grows by 1.5, and a hot spot 4 points in lies 12 pixels
    // from its corner. The box corner goes to the origin first, so scaling does not shift it.
    const double s = k / imageScale;
    return Affine::translate(-image.box().x, -image.box().y)
        .then(Affine::scale(s, s))
        .then(Affine::translate(point.x - hotX * k, point.y - hotY * k));
}

Image placed(const ImageOps& ops, const Image& image, double imageScale, double k, PointF point, double hotX,
             double hotY, double alpha, PixelBox canvas)
{
    // The negated comparisons also turn away NaN.
    if (image.empty() || !(imageScale > 0) || !(k > 0) || !(alpha > 0.001))
        return {};
    const ImageOps::Copy copy{placement(image, imageScale, k, point, hotX, hotY), std::min(alpha, 1.0)};
    if (alpha >= 1)
        return ops.transformed(image, copy.transform, canvas);
    return ops.summed(image, {&copy, 1}, canvas);
}

Image shadowed(const ImageOps& ops, const Image& pointer, double k, PixelBox canvas)
{
    if (pointer.empty() || !(k > 0))
        return pointer;
    ColorMatrix black;
    black.r[0] = black.g[1] = black.b[2] = 0;
    black.a[3] = 0.35f;
    const Image dark = ops.gaussian(ops.colorMatrix(pointer, black), 1.2 * k);
    PixelBox below = dark.box();
    // Makes room for the drop: k = 1.5 adds 3 rows.
    below.height += static_cast<int>(std::ceil(k)) + 1;
    const Image dropped = ops.transformed(dark, Affine::translate(0, k), below.intersected(canvas));
    return dropped.empty() ? pointer : ops.over(pointer, dropped);
}

Image withPointer(const ImageOps& ops, const Image& picture, const Image& pointer, bool shadow, double k,
                  PixelBox canvas)
{
    const auto toCanvas = [&](const Image& image) {
        return image.empty() || image.box().intersected(canvas) == image.box() ? image : ops.cropped(image, canvas);
    };
    if (pointer.empty())
        return toCanvas(picture);
    // The pointer and its shadow are put together on their own small layer first, so the whole
    // frame is composited once.
    const Image layer = shadow ? shadowed(ops, pointer, k, canvas) : pointer;
    return toCanvas(picture.empty() ? layer : ops.over(layer, picture));
}

} // namespace qc::pointer::PointerDrawing
