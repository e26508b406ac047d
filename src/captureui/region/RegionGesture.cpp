/*
 * Follows one press through to its release as a small state machine and answers each event with an
 * `Outcome` for the caller to apply. `press` picks the state from what lies under the pointer,
 * `drag` computes a rectangle for it, and `release` returns to idle. Moves and resizes start from
 * the rectangle saved at the press, so the rounding of committed steps doesn't add up over a drag.
 * The caller must pass a fresh `View` each time, because `release` judges the region already
 * committed.
 */
#include "captureui/region/RegionGesture.h"

#include <algorithm>
#include <cmath>

namespace qc::region {

std::optional<QRectF> RegionGesture::View::area() const
{
    if (region && region->intersects(bounds))
        return region;
    return std::nullopt;
}

RegionGesture::Outcome RegionGesture::press(QPointF p, const View& view)
{
    lastPoint_ = p;
    drawing_ = false;
    // The label comes first: above the area it sits 8 points from the edge, inside the 14-point
    // grab band, so the edge test would otherwise take its clicks.
    if (view.locked() && view.label && view.label->contains(p)) {
        drag_ = Idle{};
        return Unlock{};
    }
    if (const auto a = view.area()) {
        origin_ = *a;
        if (const auto handle = handleSquare(*a); handle && handle->contains(p)) {
            drag_ = Move{p - a->topLeft()};
            return Nothing{};
        }
        if (const auto edges = edgesAt(p, *a)) {
            drag_ = Resize{*edges};
            return Nothing{};
        }
        if (!a->contains(p)) {
            drag_ = Idle{};
            return Nothing{};
        }
    }
    // Inside an area, or with none shown, a press only prepares a drawing; the old area stays
    // until the pointer leaves the dead zone.
    drawStart_ = p;
    drag_ = Draw{};
    return Nothing{};
}

RegionGesture::Outcome RegionGesture::drag(QPointF p, const View& view)
{
    Outcome outcome = Nothing{};
    const QRectF& r = origin_;
    if (const auto* move = std::get_if<Move>(&drag_)) {
        const double x = std::min(view.bounds.width() - r.width(), std::max(p.x() - move->offset.x(), 0.0));
        const double y = std::min(view.bounds.height() - r.height(), std::max(p.y() - move->offset.y(), 0.0));
        outcome = Commit{QRectF(x, y, r.width(), r.height())};
    } else if (const auto* resizing = std::get_if<Resize>(&drag_)) {
        outcome = resize(p, resizing->edges, view);
    } else if (std::holds_alternative<Draw>(drag_)) {
        outcome = draw(p, view);
    }
    // Updated after the step, because `draw` needs the previous point to shift its start.
    lastPoint_ = p;
    return outcome;
}

RegionGesture::Outcome RegionGesture::resize(QPointF p, const Edges& e, const View& view) const
{
    // Local space has y upwards: QRectF's top() is the bottom edge here.
    const QRectF& r = origin_;
    const double rMinX = r.left(), rMaxX = r.right(), rMinY = r.top(), rMaxY = r.bottom();
    if (!view.locked()) {
        // The dragged edge stops 20 points short of the opposite one: on an area from 100 to 300
        // with the pointer at 290, the left edge stays at 280.
        const double x0 = e.left ? std::min(p.x(), rMaxX - kSmallest) : rMinX;
        const double x1 = e.right ? std::max(p.x(), x0 + kSmallest) : rMaxX;
        const double y0 = e.bottom ? std::min(p.y(), rMaxY - kSmallest) : rMinY;
        const double y1 = e.top ? std::max(p.y(), y0 + kSmallest) : rMaxY;
        return Commit{QRectF(x0, y0, x1 - x0, y1 - y0)};
    }
    const double aspect = *view.ratio.aspect();
    const bool horizontal = e.left || e.right, vertical = e.bottom || e.top;
    double ax = 0, ay = 0, x = 0, y = 0, w = 0, h = 0;
    if (vertical && !horizontal) {
        // The anchor is the middle of the opposite edge, so the width grows evenly to both sides.
        ax = r.center().x();
        ay = e.bottom ? rMaxY : rMinY;
        h = std::max(std::abs(p.y() - ay), kSmallest);
        w = aspect * h;
        x = ax - w / 2;
        y = e.bottom ? ay - h : ay;
    } else if (horizontal && !vertical) {
        ax = e.left ? rMaxX : rMinX;
        ay = r.center().y();
        w = std::max(std::abs(p.x() - ax), kSmallest * aspect);
        h = w / aspect;
        x = e.left ? ax - w : ax;
        y = ay - h / 2;
    } else {
        ax = e.left ? rMaxX : rMinX;
        ay = e.bottom ? rMaxY : rMinY;
        const double k = std::max(std::abs(p.x() - ax), kSmallest);
        const double j = std::max(std::abs(p.y() - ay), kSmallest);
        // The direction asking for the larger shape wins: at 16:9, 160 across and 180 up give
        // max(160, 320), so 320 × 180.
        w = std::max(k, aspect * j);
        h = w / aspect;
        x = e.left ? ax - w : ax;
        y = e.bottom ? ay - h : ay;
    }
    return Commit{finished(QRectF(x, y, w, h), QPointF(ax, ay), view.bounds, view.scale, view.ratio)};
}

RegionGesture::Outcome RegionGesture::draw(QPointF p, const View& view)
{
    // Space moves the start along with the pointer, so the drawn span travels without changing
    // size.
    if (spaceHeld_)
        drawStart_ += p - lastPoint_;
    if (!drawing_) {
        if (std::abs(p.x() - drawStart_.x()) < kDeadZone && std::abs(p.y() - drawStart_.y()) < kDeadZone)
            return Nothing{};
        drawing_ = true;
    }
    const QPointF s = drawStart_;
    const double dx = p.x() - s.x(), dy = p.y() - s.y();
    if (view.locked()) {
        const double aspect = *view.ratio.aspect();
        const double w = std::max(std::abs(dx), aspect * std::abs(dy));
        const double h = w / aspect;
        const QRectF rect(dx < 0 ? s.x() - w : s.x(), dy < 0 ? s.y() - h : s.y(), w, h);
        return Commit{finished(rect, s, view.bounds, view.scale, view.ratio)};
    }
    return Commit{QRectF(std::min(p.x(), s.x()), std::min(p.y(), s.y()), std::abs(dx), std::abs(dy))};
}

RegionGesture::Outcome RegionGesture::release(const View& view)
{
    Outcome outcome = Nothing{};
    // A click that never left the dead zone has `drawing_` false and so leaves an existing area
    // alone.
    if (std::holds_alternative<Draw>(drag_) && drawing_ && view.region &&
        (view.region->width() < kSmallest || view.region->height() < kSmallest))
        outcome = Clear{};
    drag_ = Idle{};
    drawing_ = false;
    return outcome;
}

} // namespace qc::region
