#include "render/webcam/CameraLayout.h"

#include <algorithm>
#include <cmath>

namespace qc::render {

namespace {

RectF mix(const RectF& a, const RectF& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

// A webcam picture whose size cannot be laid out counts as a one-pixel square; nothing is drawn
// from it (the compositing step drops crops of a pixel or less).
PixelSize safeCamera(PixelSize c)
{
    const auto ok = [](double v) { return std::isfinite(v) && v >= 1 && v <= 65536; };
    return ok(c.width) && ok(c.height) ? c : PixelSize{1, 1};
}

} // namespace

CameraLayout CameraLayout::mixed(const CameraLayout& b, double t) const
{
    return {mix(rect, b.rect, t), mix(crop, b.crop, t), cornerRadius + (b.cornerRadius - cornerRadius) * t,
            opacity + (b.opacity - opacity) * t, shadow + (b.shadow - shadow) * t};
}

double CameraPlacement::safeSize(const CameraSettings& settings)
{
    return std::isfinite(settings.size) ? std::clamp(settings.size, 0.08, 0.6) : std::clamp(CameraSettings{}.size, 0.08, 0.6);
}

double CameraPlacement::safeFaceX(const CameraSettings& settings)
{
    return settings.faceX && std::isfinite(*settings.faceX) ? std::clamp(*settings.faceX, 0.0, 1.0) : 0.5;
}

double CameraPlacement::safeSplitShare(double share)
{
    return std::isfinite(share) ? std::clamp(share, 0.3, 0.65) : 0.5;
}

RectF CameraPlacement::fillCrop(PixelSize target, PixelSize camera, const CameraSettings& settings)
{
    const PixelSize c = safeCamera(camera);
    const double a = std::isfinite(target.width) && std::isfinite(target.height) && target.width > 0
                         ? target.width / std::max(target.height, 1.0)
                         : c.width / c.height;
    double w = c.width, h = c.width / a;
    if (c.height < c.width / a) {
        w = c.height * a;
        h = c.height;
    }
    const double x = std::min(std::max(c.width - w, 0.0), std::max(c.width * safeFaceX(settings) - w / 2, 0.0));
    return {x, (c.height - h) / 2, w, h};
}

CameraLayout CameraPlacement::picture(const CameraSettings& s, PixelSize camera, RectF f)
{
    const PixelSize c = safeCamera(camera);
    const double H = f.height * safeSize(s);
    RectF crop{0, 0, c.width, c.height};
    if (s.shape != CameraSettings::Shape::rectangle) {
        const double side = std::min(c.width, c.height);
        crop = {std::min(std::max(c.width - side, 0.0), std::max(c.width * safeFaceX(s) - side / 2, 0.0)), (c.height - side) / 2,
                side, side};
    }
    const double W = H * crop.width / std::max(crop.height, 1.0);
    const double m = f.height * 0.03;
    RectF rect{0, 0, W, H};
    switch (s.corner) {
    case CameraSettings::Corner::topLeft: rect.x = f.x + m, rect.y = f.y + m; break;
    case CameraSettings::Corner::topRight: rect.x = f.right() - W - m, rect.y = f.y + m; break;
    case CameraSettings::Corner::bottomLeft: rect.x = f.x + m, rect.y = f.bottom() - H - m; break;
    case CameraSettings::Corner::bottomRight: rect.x = f.right() - W - m, rect.y = f.bottom() - H - m; break;
    }
    CameraLayout l;
    l.rect = rect;
    l.crop = crop;
    l.cornerRadius = s.shape == CameraSettings::Shape::circle ? H / 2 : s.roundedCorners ? std::min(H, W) * 0.18 : 0;
    l.opacity = 1;
    l.shadow = s.shadow ? 1 : 0;
    return l;
}

CameraLayout CameraPlacement::fullscreen(const CameraSettings& s, PixelSize camera, RectF f)
{
    return {f, fillCrop({f.width, f.height}, camera, s), 0, 1, 0};
}

CameraLayout CameraPlacement::split(const CameraSettings& s, PixelSize camera, RectF f)
{
    const double h = f.height * safeSplitShare(s.splitShare);
    const RectF rect{f.x, f.bottom() - h, f.width, h};
    return {rect, fillCrop({rect.width, rect.height}, camera, s), 0, 1, 0};
}

CameraLayout CameraPlacement::hidden(const CameraSettings& s, PixelSize camera, RectF f)
{
    CameraLayout p = picture(s, camera, f);
    const double m = f.height * 0.03;
    const bool top = s.corner == CameraSettings::Corner::topLeft || s.corner == CameraSettings::Corner::topRight;
    const bool right = s.corner == CameraSettings::Corner::topRight || s.corner == CameraSettings::Corner::bottomRight;
    switch (s.hideAnimation) {
    case CameraSettings::HideAnimation::shrink:
        p.rect = {p.rect.x + 0.2 * p.rect.width, p.rect.y + 0.2 * p.rect.height, 0.6 * p.rect.width, 0.6 * p.rect.height};
        p.cornerRadius *= 0.6;
        p.opacity = 0;
        p.shadow = 0;
        break;
    case CameraSettings::HideAnimation::slideVertical:
        // Out past the nearer edge: below the frame for the bottom corners, above it for the top.
        p.rect.y = top ? f.y - m - p.rect.height : f.bottom() + 2 * m;
        break;
    case CameraSettings::HideAnimation::slideSide:
        p.rect.x = right ? f.right() + m : f.x - p.rect.width - 2 * m;
        break;
    }
    return p;
}

namespace {

// The bubble's outline as a mask and its shadow, for one place, size, corner radius, opacity
// and shadow strength.
struct BubbleShapes {
    const ImageOps* ops = nullptr;
    RectF rect;
    double radius = 0;
    double opacity = 0;
    double shadowStrength = 0;
    PixelBox frame;
    bool square = false;
    Image mask;
    Image shadow;
};

// The shapes of the last bubble drawn on this thread, made again only when the bubble moves,
// grows or fades: a bubble that stays where it is (most frames) costs no shapes.
const BubbleShapes& bubbleShapes(const ImageOps& ops, const RectF& r, double radius, double opacity, double shadowStrength,
                                 const PixelBox& frame, bool square)
{
    thread_local BubbleShapes last;
    if (last.ops == &ops && last.rect == r && last.radius == radius && last.opacity == opacity &&
        last.shadowStrength == shadowStrength && last.frame == frame && last.square == square)
        return last;
    BubbleShapes made{&ops, r, radius, opacity, shadowStrength, frame, square, {}, {}};
    if (!square)
        made.mask = ops.roundedRectangle(r, radius, {1, 1, 1, float(opacity)});
    if (shadowStrength > 0) {
        const double side = std::min(r.width, r.height);
        // A wide blur loses nothing at a quarter of the size; it is scaled back up in the same
        // resample that moves it down.
        const double sigma = 0.045 * side, q = sigma > 8 ? 0.25 : 1;
        const Image shape = ops.roundedRectangle({r.x * q, r.y * q, r.width * q, r.height * q}, radius * q,
                                                 {0, 0, 0, float(0.45 * std::min(shadowStrength, 1.0) * opacity)});
        made.shadow = ops.transformed(ops.gaussian(shape, sigma * q),
                                      Affine::scale(1 / q, 1 / q).then(Affine::translate(0, 0.025 * side)), frame);
    }
    last = std::move(made);
    return last;
}

} // namespace

Image compositeCamera(const ImageOps& ops, const Image& camera, const Image& background, const CameraLayout& l,
                      const PixelBox& frame, bool mirror)
{
    const RectF& r = l.rect;
    const auto finite = [](const RectF& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.width) && std::isfinite(v.height);
    };
    if (camera.empty() || !finite(r) || !finite(l.crop) || !std::isfinite(l.cornerRadius) || !(l.opacity > 0.01) ||
        !(r.width > 1) || !(l.crop.width > 1) || !(l.crop.height > 0))
        return ops.cropped(background, frame);
    // A bubble that has slid out leaves no trace.
    const RectF grown{r.x - 0.1 * r.width, r.y - 0.1 * r.height, 1.2 * r.width, 1.2 * r.height};
    if (!(grown.right() > frame.x && grown.x < frame.right() && grown.bottom() > frame.y && grown.y < frame.bottom()))
        return ops.cropped(background, frame);
    // Far past the frame nothing is drawn either: keep every box within reach of the frame.
    const RectF bounds{frame.x - double(frame.width), frame.y - double(frame.height), 3.0 * frame.width, 3.0 * frame.height};
    if (r.x < bounds.x || r.y < bounds.y || r.right() > bounds.right() || r.bottom() > bounds.bottom())
        return ops.cropped(background, frame);

    // The webcam picture from its own origin, mirrored, its crop scaled onto the rectangle: one
    // resample.
    const PixelBox& cb = camera.box();
    const double opacity = std::min(l.opacity, 1.0);
    Affine toRect = Affine::translate(-cb.x, -cb.y);
    if (mirror)
        toRect = toRect.then(Affine::scale(-1, 1)).then(Affine::translate(cb.width, 0));
    toRect = toRect.then(Affine::translate(-l.crop.x, -l.crop.y))
                 .then(Affine::scale(r.width / l.crop.width, r.height / l.crop.height))
                 .then(Affine::translate(r.x, r.y));
    const PixelBox shown = PixelBox::covering(r).intersected(frame);
    if (shown.empty())
        return ops.cropped(background, frame);
    const Image placed = ops.transformed(camera, toRect, shown);
    const double radius = std::clamp(l.cornerRadius, 0.0, std::min(r.width, r.height) / 2);
    const bool square = radius <= 0 && opacity >= 1 && r.x == std::floor(r.x) && r.y == std::floor(r.y) &&
                        r.width == std::floor(r.width) && r.height == std::floor(r.height);
    const BubbleShapes& shapes = bubbleShapes(ops, r, radius, opacity, l.shadow > 0.01 ? l.shadow : 0, frame, square);
    Image drawn = square ? placed : ops.blendWithMask(placed, Image(), shapes.mask);
    if (!shapes.shadow.empty())
        drawn = ops.over(drawn, shapes.shadow);
    return ops.cropped(ops.over(drawn, background), frame);
}

} // namespace qc::render
