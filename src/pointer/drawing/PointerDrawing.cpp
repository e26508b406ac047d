#include "pointer/drawing/PointerDrawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qc::pointer::PointerDrawing {

using render::Affine;
using render::ColorMatrix;
using render::Image;
using render::ImageOps;
using render::PixelBox;
using render::PointF;

Image wrap(const QImage& image)
{
    auto owned = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return Image::wrap({0, 0, owned->width(), owned->height()}, owned->constBits(),
                       static_cast<int>(owned->bytesPerLine()), owned);
}

Image placed(const ImageOps& ops, const Image& image, double imageScale, double k, PointF point, double hotX,
             double hotY, double alpha, PixelBox canvas)
{
    if (image.empty() || !(imageScale > 0) || !(k > 0) || !(alpha > 0.001))
        return {};
    const double s = k / imageScale;
    const Affine move = Affine::translate(-image.box().x, -image.box().y)
                            .then(Affine::scale(s, s))
                            .then(Affine::translate(point.x - hotX * k, point.y - hotY * k));
    // Only the pixels the moved image covers are made.
    const double left = point.x - hotX * k, top = point.y - hotY * k;
    const PixelBox covers = PixelBox::covering({left, top, image.box().width * s, image.box().height * s});
    const PixelBox within{covers.x - 1, covers.y - 1, covers.width + 2, covers.height + 2};
    Image layer = ops.transformed(image, move, within.intersected(canvas));
    if (layer.empty() || alpha >= 1)
        return layer;
    ColorMatrix fade;
    fade.a[3] = static_cast<float>(alpha);
    return ops.colorMatrix(layer, fade);
}

Image summed(int count, const std::function<Image(int)>& subFrame, double weight)
{
    std::vector<Image> frames;
    PixelBox box;
    for (int i = 0; i < count; ++i) {
        Image frame = subFrame(i);
        if (frame.empty())
            continue;
        box = box.united(frame.box());
        frames.push_back(std::move(frame));
    }
    if (frames.empty())
        return {};
    if (frames.size() == 1 && weight == 1)
        return frames.front();
    std::vector<float> sum(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 4, 0.0f);
    for (const Image& frame : frames) {
        const PixelBox& b = frame.box();
        for (int y = b.y; y < b.bottom(); ++y) {
            const std::uint8_t* in = frame.row(y);
            float* out = sum.data() + (static_cast<std::size_t>(y - box.y) * box.width + (b.x - box.x)) * 4;
            for (int i = 0; i < b.width * 4; ++i)
                out[i] += in[i];
        }
    }
    Image result = Image::allocate(box);
    for (int y = box.y; y < box.bottom(); ++y) {
        std::uint8_t* out = result.mutableRow(y);
        const float* in = sum.data() + static_cast<std::size_t>(y - box.y) * box.width * 4;
        for (int i = 0; i < box.width * 4; ++i)
            out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(in[i] * weight), 0L, 255L));
    }
    return result;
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
    Image layer = pointer;
    if (shadow && k > 0) {
        ColorMatrix black;
        black.r[0] = black.g[1] = black.b[2] = 0;
        black.a[3] = 0.35f;
        const Image dark = ops.gaussian(ops.colorMatrix(pointer, black), 1.2 * k);
        PixelBox below = dark.box();
        below.height += static_cast<int>(std::ceil(k)) + 1;
        const Image dropped = ops.transformed(dark, Affine::translate(0, k), below.intersected(canvas));
        if (!dropped.empty())
            layer = ops.over(pointer, dropped);
    }
    return toCanvas(picture.empty() ? layer : ops.over(layer, picture));
}

} // namespace qc::pointer::PointerDrawing
