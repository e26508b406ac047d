/*
 * Draws the rings that mouse presses leave behind. The constructor filters and sorts the presses;
 * `layer` takes those still playing from `alive`, turns each one's age into a `shape`, has `draw`
 * paint it and stacks the pictures. Both parts of a ripple are built from `disk`.
 */
#include "pointer/ripples/ClickRipples.h"

#include <algorithm>
#include <cmath>

namespace qc::pointer {

using render::Color;
using render::Image;
using render::ImageOps;
using render::PixelBox;
using render::PointF;

ClickRipples::ClickRipples(std::vector<double> downs, std::span<const double> fileDrags) : downs_(std::move(downs))
{
    // Drags are matched by exact equality, so they must carry the very same values as the presses.
    // Non-finite times go too, since a NaN would break the sort and the binary searches.
    std::erase_if(downs_, [&](double down) {
        return !std::isfinite(down) || std::find(fileDrags.begin(), fileDrags.end(), down) != fileDrags.end();
    });
    std::sort(downs_.begin(), downs_.end());
}

std::span<const double> ClickRipples::alive(double at) const
{
    // down ≤ at and at − down < life, i.e. at − life < down ≤ at.
    const auto from = std::upper_bound(downs_.begin(), downs_.end(), at - life);
    const auto to = std::upper_bound(from, downs_.end(), at);
    auto first = from;
    // at − down < life in the same arithmetic the caller uses for the progress.
    while (first != to && !(at - *first < life))
        ++first;
    return {first, to};
}

ClickRipples::Shape ClickRipples::shape(double progress, double pixelsPerPoint, double alpha)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    const double k = pixelsPerPoint;
    Shape s;
    // Most of the growth comes early: at half its life the radius is 6 + 30 × 0.875 = 32.25
    // points, the ring 2.625 points wide and the opacity factor 0.35.
    s.outer = (6 + 30 * (1 - std::pow(1 - p, 3))) * k;
    s.width = std::max((1 - p / 2) * 3.5 * k, 1.0);
    // At 0.1 pixels per point a new ripple has a radius of 0.6 but a ring held at one pixel, so
    // the difference would be negative.
    s.inner = std::max(s.outer - s.width, 0.0);
    s.opacity = std::pow(1 - p, 1.5) * alpha;
    return s;
}

Image ClickRipples::disk(const ImageOps& ops, PointF centre, double radius, Color color, PixelBox box)
{
    // The same colour with no alpha, so the edge fades without drifting towards another colour.
    Color clear = color;
    clear.a = 0;
    return ops.radialGradient(box, centre, std::max(radius - 1, 0.0), color, std::max(radius, 0.5), clear);
}

Image ClickRipples::draw(const ImageOps& ops, PointF centre, const Shape& shape, Color color)
{
    const double r = shape.outer;
    // The two spare pixels leave room for the soft edge. The size is measured from the rounded
    // corner, so a fractional centre does not clip the far side.
    const double left = std::floor(centre.x - r - 2), top = std::floor(centre.y - r - 2);
    const PixelBox box{static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(std::ceil(centre.x + r + 2) - left),
                       static_cast<int>(std::ceil(centre.y + r + 2) - top)};
    Color ringColor = color;
    ringColor.a = static_cast<float>(shape.opacity);
    Color fillColor = color;
    fillColor.a = static_cast<float>(0.18 * shape.opacity);
    // The ring is the outer disk with an opaque inner disk cut out of it; only the alpha of the
    // white disk matters.
    const Image ring = ops.sourceOut(disk(ops, centre, r, ringColor, box),
                                     disk(ops, centre, shape.inner, {1, 1, 1, 1}, box));
    const Image fill = disk(ops, centre, shape.inner, fillColor, box);
    return ops.over(ring, fill);
}

Image ClickRipples::layer(const ImageOps& ops, double at, double pixelsPerPoint, Color color,
                          const std::function<PointF(double)>& centreOf, PixelBox within) const
{
    Image layer;
    for (const double down : alive(at)) {
        // Doubling the age divides it by `life`, so the factor must change with that constant:
        // 0.25 seconds is progress 0.5.
        const Image ripple = draw(ops, centreOf(down), shape((at - down) * 2, pixelsPerPoint, color.a), color);
        layer = layer.empty() ? ripple : ops.over(ripple, layer);
    }
    if (layer.empty() || layer.box().intersected(within).empty())
        return {};
    return ops.cropped(layer, within);
}

} // namespace qc::pointer
