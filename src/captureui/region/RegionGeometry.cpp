/*
 * Turns pointer positions and rectangles into the picker's decisions: what a press would hit,
 * which rectangle to keep, which text and cursor to show, and where an overlay takes the mouse.
 * Nothing here keeps state, so results depend on the arguments alone. A rectangle drawn or resized
 * by mouse with a locked ratio goes through `finished` first, and `committed` then puts it on
 * whole points. `edgesAt` and `handleSquare` do the hit testing for both gesture and cursor.
 */
#include "captureui/region/RegionGeometry.h"

#include <algorithm>
#include <cmath>

namespace qc::region {

namespace {

// QRectF names its edges for a y-down space; here y grows upwards.
double minX(const QRectF& r) { return r.left(); }
double maxX(const QRectF& r) { return r.right(); }
double minY(const QRectF& r) { return r.top(); }
double maxY(const QRectF& r) { return r.bottom(); }

bool within(double v, double low, double high) { return v >= low && v <= high; }

// Cuts to whole pixels, then clears the lowest bit to round down to even: 640.5 points at scale 2
// give 1281, shown as 1280.
long long evenPixels(double points, double scale)
{
    return static_cast<long long>(points * scale) & ~1LL;
}

} // namespace

std::optional<Edges> edgesAt(QPointF p, const QRectF& a)
{
    const QRectF outer = a.adjusted(-kOuterGrab, -kOuterGrab, kOuterGrab, kOuterGrab);
    // An area 16 points or less on a side leaves no valid inner rectangle, so a press anywhere in
    // it grabs an edge.
    const QRectF inner = a.adjusted(kGrab, kGrab, -kGrab, -kGrab);
    if (!outer.contains(p))
        return std::nullopt;
    if (inner.isValid() && p.x() > minX(inner) && p.x() < maxX(inner) && p.y() > minY(inner) && p.y() < maxY(inner))
        return std::nullopt;
    // Each side is tested alone, so a corner sets two flags: on an area from (100, 100) to (300,
    // 200), the point (95, 205) gives left and top. On a very narrow area left and right can both
    // be set.
    Edges e;
    e.left = within(p.x(), minX(a) - kOuterGrab, minX(a) + kGrab);
    e.right = within(p.x(), maxX(a) - kGrab, maxX(a) + kOuterGrab);
    e.bottom = within(p.y(), minY(a) - kOuterGrab, minY(a) + kGrab);
    e.top = within(p.y(), maxY(a) - kGrab, maxY(a) + kOuterGrab);
    if (!e.left && !e.right && !e.bottom && !e.top)
        return std::nullopt;
    return e;
}

std::optional<QRectF> handleSquare(const QRectF& area)
{
    // At the smallest size, 108 points, 36 remain on each side of the handle, which keeps it clear
    // of the 8-point grab band.
    if (area.width() < 3 * kHandleSize || area.height() < 3 * kHandleSize)
        return std::nullopt;
    return QRectF(area.center().x() - kHandleSize / 2, area.center().y() - kHandleSize / 2, kHandleSize, kHandleSize);
}

std::optional<QRectF> committed(const QRectF& r, const QRectF& bounds, bool locked)
{
    QRectF result;
    if (locked) {
        // Origin and size are rounded apart so that the position can't change the size: x 10.5
        // with width 160 stays 160 wide, where widening outwards would give 10 to 171, or 161.
        result = QRectF(std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height()))
                     .intersected(bounds);
    } else {
        const QRectF cut = r.intersected(bounds);
        const double x0 = std::floor(minX(cut)), y0 = std::floor(minY(cut));
        result = QRectF(x0, y0, std::ceil(maxX(cut)) - x0, std::ceil(maxY(cut)) - y0);
    }
    // Also catches a rectangle wholly outside the bounds, or one with no height yet, since
    // `intersected` returns an empty one for these.
    if (result.width() < 1 || result.height() < 1)
        return std::nullopt;
    return result;
}

QRectF finished(const QRectF& r, QPointF anchor, const QRectF& bounds, double scale, CaptureRatio ratio)
{
    QRectF rect = r;
    if (auto size = ratio.snapped(QSizeF(r.width() * scale, r.height() * scale))) {
        // The anchor's place in the rectangle, as a fraction of each side, is kept through the
        // snap: with the anchor at 200 in the middle of 100 to 300, a snapped width of 192 starts
        // at 104. A zero side takes 0.5 to avoid dividing by zero.
        const double fx = r.width() > 0 ? (anchor.x() - minX(r)) / r.width() : 0.5;
        const double fy = r.height() > 0 ? (anchor.y() - minY(r)) / r.height() : 0.5;
        const double w = size->width() / scale, h = size->height() / scale;
        rect = QRectF(anchor.x() - fx * w, anchor.y() - fy * h, w, h);
    }
    return CaptureRatio::fit(rect, anchor, bounds);
}

std::optional<QString> shortText(CaptureRatio ratio)
{
    switch (ratio.value()) {
    case CaptureRatio::r16x9: return QStringLiteral("16:9");
    case CaptureRatio::r16x10: return QStringLiteral("16:10");
    case CaptureRatio::r4x3: return QStringLiteral("4:3");
    case CaptureRatio::r1x1: return QStringLiteral("1:1");
    case CaptureRatio::r9x16: return QStringLiteral("9:16");
    case CaptureRatio::r3x4: return QStringLiteral("3:4");
    case CaptureRatio::free: break;
    }
    return std::nullopt;
}

QString sizeLabel(const QRectF& area, double scale, CaptureRatio ratio)
{
    const QString size = QStringLiteral("%1 \u00d7 %2").arg(evenPixels(area.width(), scale)).arg(evenPixels(area.height(), scale));
    if (auto text = shortText(ratio))
        return *text + QStringLiteral("  \u00b7  ") + size;
    return size;
}

QString hintText(CaptureRatio ratio)
{
    if (auto text = shortText(ratio))
        return QStringLiteral("Drag to select a ") + *text + QStringLiteral(" area to record \u00b7 Esc to close");
    return QStringLiteral("Drag to select the area to record \u00b7 Esc to close");
}

QString spokenArea(const QRectF& area, const QRectF& screen, double scale, CaptureRatio ratio)
{
    const QString at = QStringLiteral("%1 at %2, %3")
                           .arg(sizeLabel(area, scale, ratio))
                           .arg(static_cast<long long>((area.x() - screen.x()) * scale))
                           .arg(static_cast<long long>((area.y() - screen.y()) * scale));
    return ratio.aspect() ? at + QStringLiteral(", locked") : at;
}

QString keysText()
{
    return QStringLiteral("Press an arrow key to put an area in the middle of this screen; then the arrow keys move "
                          "it, Shift+arrow keys resize it, with Ctrl by ten points a step, and Return keeps it.");
}

QRectF startingArea(const QRectF& screen, CaptureRatio ratio)
{
    QSizeF size(screen.width() / 2, screen.height() / 2);
    if (const auto aspect = ratio.aspect()) {
        // The largest shape of this ratio inside half the screen: half of 1920 × 1080 is 960 ×
        // 540, so 1:1 gives 540 × 540.
        const double w = std::min(size.width(), size.height() * *aspect);
        size = QSizeF(w, w / *aspect);
    }
    return CaptureRatio::placed(size, screen.center(), screen);
}

QRectF labelBox(QSizeF content, const QRectF& area, const QRectF& bounds)
{
    const double width = content.width() + 16, height = content.height() + 8;
    // With the area's top at 900, a box 28 high and bounds ending at 920, 908 + 28 doesn't fit, so
    // the box drops to 864.
    double y = maxY(area) + 8;
    if (y + height > maxY(bounds))
        y = maxY(area) - height - 8;
    return QRectF(area.center().x() - width / 2, y, width, height);
}

QRectF keyStep(const QRectF& area, QPointF step, bool resize, const QRectF& bounds, CaptureRatio ratio)
{
    if (!resize) {
        // Like a move by the handle: the far edge first, so an area wider than the screen
        // keeps its near edge on it.
        const double x = std::max(std::min(area.x() + step.x(), bounds.right() - area.width()), bounds.left());
        const double y = std::max(std::min(area.y() + step.y(), bounds.bottom() - area.height()), bounds.top());
        return QRectF(x, y, area.width(), area.height());
    }
    double w = std::max(area.width() + step.x(), kSmallest);
    double h = std::max(area.height() + step.y(), kSmallest);
    if (const auto aspect = ratio.aspect()) {
        if (step.x() != 0)
            h = w / *aspect;
        else
            w = h * *aspect;
        if (w < kSmallest || h < kSmallest) {
            // Both sides grow by one factor to keep the ratio: 16:9 at 32 × 18 grows by 20 / 18 to
            // about 35.6 × 20.
            const double grow = std::max(kSmallest / w, kSmallest / h);
            w *= grow;
            h *= grow;
        }
    }
    const QRectF grown(area.x(), area.y(), w, h);
    // A free area is cut at the screen's edge; a locked one shrinks whole to keep its shape.
    if (!ratio.aspect())
        return grown.intersected(bounds);
    return CaptureRatio::fit(grown, area.topLeft(), bounds);
}

// Tests in the same order as `RegionGesture::press`, so the shape tells what a press would do;
// change both together. `closedHand` isn't returned here, as the overlay sets that shape itself
// once a move starts.
Cursor cursorAt(QPointF p, const std::optional<QRectF>& area, const std::optional<QRectF>& label, bool locked)
{
    if (locked && label && label->contains(p))
        return Cursor::pointingHand;
    if (!area)
        return Cursor::crosshair;
    if (auto handle = handleSquare(*area); handle && handle->contains(p))
        return Cursor::openHand;
    if (auto e = edgesAt(p, *area)) {
        // Left wins over right, and bottom over top, when a small area sets both.
        const int h = e->left ? -1 : e->right ? 1 : 0;
        const int v = e->bottom ? -1 : e->top ? 1 : 0;
        if (h < 0 && v > 0) return Cursor::resizeTopLeft;
        if (h < 0 && v < 0) return Cursor::resizeBottomLeft;
        if (h > 0 && v > 0) return Cursor::resizeTopRight;
        if (h > 0 && v < 0) return Cursor::resizeBottomRight;
        if (h < 0) return Cursor::resizeLeft;
        if (h > 0) return Cursor::resizeRight;
        return v < 0 ? Cursor::resizeBottom : Cursor::resizeTop;
    }
    return area->contains(p) ? Cursor::crosshair : Cursor::arrow;
}

TakeZone takeZone(const std::optional<QRectF>& region, const QRectF& bounds, bool locked,
                  const std::optional<QRectF>& label)
{
    TakeZone zone;
    if (!region) {
        zone.everywhere = true;
        return zone;
    }
    if (!region->intersects(bounds))
        return zone;
    // The band matches the outer reach of `edgesAt`; a narrower one would let presses on an edge's
    // outer part go through.
    zone.rects.push_back(region->adjusted(-kOuterGrab, -kOuterGrab, kOuterGrab, kOuterGrab));
    if (locked && label)
        zone.rects.push_back(*label);
    return zone;
}

} // namespace qc::region
