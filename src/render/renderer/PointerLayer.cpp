#include "render/renderer/PointerLayer.h"

#include "model/pointer/CursorHide.h"
#include "motion/path/Easing.h"
#include "pointer/drawing/PointerDrawing.h"
#include "render/renderer/CursorRenderer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace qc::render {

namespace {

// Recorded bitmaps hold four pixels per point.
constexpr double bitmapScale = 4;
// Nothing fainter or smaller than this is drawn.
constexpr double least = 0.001;

// The names the theme gives the desktop's file-drag pointers and its plain arrow.
bool isDragName(const QString& name)
{
    return name == "copy" || name == "makealias" || name == "alias" || name == "dnd-copy" || name == "dnd-link";
}
bool isArrowName(const QString& name)
{
    return name == "arrow" || name == "left_ptr" || name == "default";
}

PixelBox canvasBox(const CursorRenderer& renderer)
{
    return {0, 0, static_cast<int>(std::lround(renderer.canvasSize().width)),
            static_cast<int>(std::lround(renderer.canvasSize().height))};
}

// A plain document, drawn once: a white page with a folded corner and a grey rim, 256 pixels.
const Image& documentIcon()
{
    static const Image icon = [] {
        QImage page(256, 256, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.moveTo(48, 12);
        outline.lineTo(164, 12);
        outline.lineTo(216, 64);
        outline.lineTo(216, 244);
        outline.lineTo(48, 244);
        outline.closeSubpath();
        painter.setPen(QPen(QColor(150, 150, 150), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawPath(outline);
        QPainterPath fold;
        fold.moveTo(164, 12);
        fold.lineTo(164, 64);
        fold.lineTo(216, 64);
        painter.setBrush(QColor(220, 220, 220));
        painter.drawPath(fold);
        painter.setPen(QPen(QColor(190, 190, 190), 8, Qt::SolidLine, Qt::RoundCap));
        for (int y = 104; y <= 204; y += 25)
            painter.drawLine(80, y, y == 204 ? 150 : 184, y);
        painter.end();
        return pointer::PointerDrawing::wrap(page);
    }();
    return icon;
}

double scaleOf(const Affine& t)
{
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

} // namespace

PointerLayer::PointerLayer(const CursorRenderer& renderer, const std::shared_ptr<const CursorTrack>& record,
                           const CursorSettings& settings, PixelSize videoSize, std::shared_ptr<const PointerImages> images)
    : draws_(!record->samples.empty()),
      settings_(settings),
      videoSize_(videoSize),
      images_(images ? std::move(images) : std::make_shared<const PointerImages>())
{
    const CursorTrack& track = *record;
    pointsToPixels_ = track.screenWidth > 0 ? videoSize.width / track.screenWidth : 1.0;
    for (const CursorImageInfo& info : track.cursors)
        shapes_.emplace(info.id, info);
    if (images_->vectors) {
        for (const auto& [id, name] : images_->vectors->names()) {
            if (isDragName(name))
                dragShapes_.insert(id);
            if (!arrowShape_ && isArrowName(name) && images_->bitmaps.count(id))
                arrowShape_ = id;
        }
    }
    std::vector<pointer::PointerLook::Press> presses;
    for (const CursorRenderer::Press& press : renderer.presses())
        presses.push_back({press.down, press.up});
    look_ = std::make_shared<const pointer::PointerLook>(settings, record, std::move(presses), dragShapes_);
    std::vector<double> downs, dragDowns;
    for (const CursorRenderer::Press& press : renderer.presses())
        downs.push_back(press.down);
    for (const pointer::PointerLook::Press& drag : look_->drags())
        dragDowns.push_back(drag.down);
    ripples_ = pointer::ClickRipples(std::move(downs), dragDowns);
    for (const CursorRenderer::Span& hide : renderer.hides())
        hides_.emplace_back(hide.start, hide.end);
}

double PointerLayer::visibility(double output) const
{
    // The hides are merged and sorted by start; only the ones near the ends of the video, which
    // run past them, can overlap. So the hides holding `output` are the last to start before it
    // and the few before that reach as far.
    auto it = std::upper_bound(hides_.begin(), hides_.end(), output,
                               [](double t, const std::pair<double, double>& hide) { return t < hide.first; });
    const auto end = it;
    while (it != hides_.begin() && std::prev(it)->second >= output)
        --it;
    if (it == end && it != hides_.begin())
        --it;
    return CursorHide::visibility(output, {it, end});
}

PointF PointerLayer::onCanvas(const CursorRenderer& renderer, PathPoint p, double at, double delta) const
{
    return renderer.screenToCanvas(at, delta).map({p.x * videoSize_.width, p.y * videoSize_.height});
}

double PointerLayer::screenScale(const CursorRenderer& renderer, double at, double delta) const
{
    return pointsToPixels_ * scaleOf(renderer.screenToCanvas(at, delta));
}

PointF PointerLayer::point(const CursorRenderer& renderer, double at, double delta) const
{
    const pointer::PointerMotion& motion = renderer.pointerMotion();
    const double o = at + delta;
    const pointer::CutJump* jump = motion.cuts().transitionAt(o);
    if (jump && jump->slide != 0 && jump->appSwitch) {
        // The pointer rides with the two shots: from its place on the old shot at the start of
        // the switch to its place on the new one at the end.
        const double start = jump->out - jump->half, end = jump->out + jump->half;
        const PointF a = onCanvas(renderer, motion.spot(jump->before, start), 0, start);
        const PointF b = onCanvas(renderer, motion.spot(jump->after, end), 0, end);
        const PathPoint ride = pointer::CutGlides::appSwitchPoint(
            *jump, pointer::CutGlides::progress(*jump, o), {a.x, a.y}, {b.x, b.y},
            {renderer.canvasSize().width, renderer.canvasSize().height});
        return {ride.x, ride.y};
    }
    PointF p = onCanvas(renderer, motion.at(at, o), at, delta);
    if (jump && jump->slide != 0) {
        // A slide carries the pointer sideways with the views, by nothing at both ends.
        const auto eases = pointer::CutGlides::slideEases(pointer::CutGlides::progress(*jump, o));
        p.x += (eases.cursor - eases.view) * jump->slide * 1.04 * renderer.canvasSize().width;
    }
    return p;
}

double PointerLayer::pixelsPerPoint(const CursorRenderer& renderer, double at, double delta) const
{
    const double o = at + delta;
    const double v = visibility(o);
    const double base = settings_.size * look_->clickScale(at) * v;
    const pointer::CutJump* jump = renderer.pointerMotion().cuts().transitionAt(o);
    if (jump && jump->slide != 0 && jump->appSwitch) {
        // Shrinking with the shots, blending between the zooms at the two ends.
        const auto e = pointer::CutGlides::appSwitchEases(pointer::CutGlides::progress(*jump, o), jump->cursorLeads);
        const double f0 = screenScale(renderer, 0, jump->out - jump->half);
        const double f1 = screenScale(renderer, 0, jump->out + jump->half);
        return (1 - 0.4 * e.out) * base * (f0 + e.cursor * (f1 - f0));
    }
    return base * screenScale(renderer, at, delta);
}

std::optional<std::int64_t> PointerLayer::shapeAt(double at) const
{
    std::int64_t shape = look_->stableShape(at);
    // The desktop's drag pointer is shown as the plain arrow; the file is drawn on its own.
    if (dragShapes_.count(shape) && arrowShape_ && look_->dragAt(at, 1))
        shape = *arrowShape_;
    if (!shapes_.count(shape) || !images_->bitmaps.count(shape))
        return std::nullopt;
    return shape;
}

std::optional<std::pair<Image, double>> PointerLayer::picture(std::int64_t shape, double k) const
{
    if (images_->vectors) {
        if (const auto drawn = images_->vectors->image(shape, k))
            return std::pair{pointer::PointerDrawing::wrap(drawn->image), drawn->scale};
    }
    const auto bitmap = images_->bitmaps.find(shape);
    if (bitmap == images_->bitmaps.end() || bitmap->second.empty())
        return std::nullopt;
    return std::pair{bitmap->second, bitmapScale};
}

Image PointerLayer::pointer(const CursorRenderer& renderer, const ImageOps& ops, double at, double delta) const
{
    if (!draws_)
        return {};
    const std::optional<std::int64_t> shape = shapeAt(at);
    if (!shape)
        return {};
    const CursorImageInfo& info = shapes_.at(*shape);
    const PixelBox canvas = canvasBox(renderer);

    // The moments the exposure is sampled at: one for a sharp pointer, else one per 1.5 pixels
    // of travel (at most 64), evenly in time. The travel is the pointer's path through the
    // exposure at its fastest, not the distance between its ends: a pointer that turns, or
    // that rushes through part of the exposure and rests for the rest, covers more ground than
    // its ends say, and so few sub-frames would leave separate arrows along the way.
    std::vector<double> times{at};
    const double exposure = look_->exposure(renderer.frameDuration());
    if (exposure > 0) {
        const double t0 = at - exposure / 2, t1 = at + exposure / 2;
        constexpr int probes = pointer::PointerLook::mostSubFrames;
        double fastest = 0;
        PointF before = point(renderer, t0, delta);
        for (int i = 1; i <= probes; ++i) {
            const PointF p = point(renderer, t0 + (t1 - t0) * i / probes, delta);
            fastest = std::max(fastest, std::hypot(p.x - before.x, p.y - before.y));
            before = p;
        }
        const int n = pointer::PointerLook::subFrames(fastest * probes);
        if (n >= 2) {
            times.clear();
            for (int i = 0; i < n; ++i)
                times.push_back(t0 + (t1 - t0) * i / (n - 1));
        }
    }
    const double share = 1.0 / static_cast<double>(times.size());
    struct Sub {
        PointF point;
        double k = 0;
        double alpha = 0;
    };
    std::vector<Sub> subs;
    double largest = 0;
    for (const double t : times) {
        const double alpha = look_->idleAlpha(t) * share;
        if (!(alpha > least) || !(visibility(t + delta) > least))
            continue;
        const double k = pixelsPerPoint(renderer, t, delta);
        if (!(k > 0) || !std::isfinite(k))
            continue;
        subs.push_back({point(renderer, t, delta), k, alpha});
        largest = std::max(largest, k);
    }
    if (subs.empty())
        return {};

    // The shape is made once, at the largest size of the exposure, and laid down at every
    // sub-frame's place and size.
    const auto art = picture(*shape, largest);
    if (!art)
        return {};
    std::vector<ImageOps::Copy> copies;
    copies.reserve(subs.size());
    for (const Sub& sub : subs)
        copies.push_back({pointer::PointerDrawing::placement(art->first, art->second, sub.k, sub.point, info.hotX,
                                                             info.hotY),
                          sub.alpha});
    Image drawn = ops.summed(art->first, copies, canvas);

    const double k = pixelsPerPoint(renderer, at, delta);
    // The dragged file is part of the pointer: it fades with it when the pointer rests.
    if (const pointer::PointerLook::Press* drag = look_->dragAt(at, 0.25))
        drawn = ops.over(drawn, fileUnder(ops, *drag, at, point(renderer, at, delta), k, look_->idleAlpha(at), canvas));
    if (settings_.shadow)
        drawn = pointer::PointerDrawing::shadowed(ops, drawn, k, canvas);
    return drawn;
}

Image PointerLayer::fileUnder(const ImageOps& ops, const pointer::PointerLook::Press& drag, double at, PointF tip,
                              double k, double opacity, PixelBox canvas) const
{
    const double h = easeInOut((at - drag.down) / 0.15);
    const double g = at > drag.up ? easeInOut((at - drag.up) * 4) : 0;
    const double alpha = 0.92 * h * (1 - g);
    if (!(alpha > 0.01) || !(opacity > least) || !(k > 0))
        return {};
    const Image& icon = documentIcon();
    // 46 points across, growing from 60 % as it appears and shrinking to 40 % as it goes,
    // centred right of and below the tip.
    const double side = 46 * k * (0.6 + 0.4 * h) * (1 - 0.6 * g);
    const double s = side / icon.box().width;
    const Affine move = Affine::scale(s, s).then(
        Affine::translate(tip.x + 8 * k - side / 2, tip.y + 14 * k - icon.box().height * s / 2));
    const ImageOps::Copy copy{move, alpha};
    const Image placed = ops.summed(icon, {&copy, 1}, canvas);
    if (placed.empty())
        return {};
    ColorMatrix black;
    black.r[0] = black.g[1] = black.b[2] = 0;
    black.a[3] = 0.35f;
    const Image shadow = ops.gaussian(ops.colorMatrix(placed, black), 3 * k);
    PixelBox below = shadow.box();
    below.height += static_cast<int>(std::ceil(2 * k)) + 1;
    const Image file = ops.over(placed, ops.transformed(shadow, Affine::translate(0, 2 * k), below.intersected(canvas)));
    if (opacity >= 1)
        return file;
    // Faded as one layer with its shadow, as the pointer over it is.
    ColorMatrix faded;
    faded.a[3] = static_cast<float>(opacity);
    return ops.colorMatrix(file, faded);
}

Image PointerLayer::ripples(const CursorRenderer& renderer, const ImageOps& ops, double at, double delta) const
{
    if (!draws_ || !settings_.clickRipple || ripples_.alive(at).empty())
        return {};
    const pointer::PointerMotion& motion = renderer.pointerMotion();
    const RGBAColor& c = settings_.rippleColor;
    const Color colour{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
    // Each ring stands where the pointer was when the button went down, on today's view.
    return ripples_.layer(
        ops, at, screenScale(renderer, at, delta), colour,
        [&](double down) { return onCanvas(renderer, motion.at(down, motion.toOutput(down)), at, delta); },
        canvasBox(renderer));
}

PointerLayer::Layers PointerLayer::layers(const CursorRenderer& renderer, const ImageOps& ops, double at,
                                          double delta) const
{
    if (!draws_)
        return {};
    return {ripples(renderer, ops, at, delta), pointer(renderer, ops, at, delta)};
}

Image PointerLayer::drawn(const CursorRenderer& renderer, const ImageOps& ops, const Image& picture, double at,
                          double delta) const
{
    if (!draws_)
        return picture;
    const Layers drawn = layers(renderer, ops, at, delta);
    const Image& below = drawn.ripples;
    const Image& above = drawn.pointer;
    // Ripples and pointer meet on their own small layer; the frame is composited once.
    const Image layer = below.empty() ? above : above.empty() ? below : ops.over(above, below);
    return layer.empty() ? picture : ops.over(layer, picture);
}

} // namespace qc::render
