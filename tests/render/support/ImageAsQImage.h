#pragma once

#include "image/Image.h"

#include <QImage>

#include <cstring>

namespace qc::test {

// The part `box` of a renderer picture as a QImage (premultiplied, like the picture itself),
// transparent where the picture does not reach: for saving and comparing in tests.
inline QImage toQImage(const render::Image& image, render::PixelBox box)
{
    QImage out(box.width, box.height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (image.empty())
        return out;
    const render::PixelBox part = image.box().intersected(box);
    for (int y = part.y; y < part.bottom(); ++y)
        std::memcpy(out.scanLine(y - box.y) + (part.x - box.x) * 4, image.pixel(part.x, y),
                    static_cast<std::size_t>(part.width) * 4);
    return out;
}

// The whole picture.
inline QImage toQImage(const render::Image& image)
{
    return toQImage(image, image.box());
}

} // namespace qc::test
