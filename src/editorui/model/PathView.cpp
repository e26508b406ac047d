/*
 * Maps the recorded screen into the preview, limits pan and zoom, and splits a move's polyline at
 * the pointer. An unscaled point p appears at pan + zoom × p; zoomedRect, the pan limits and the
 * zoom anchor all rest on this relation.
 */
#include "editorui/model/PathView.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace qc::editorui::pathview {

QRectF screenInPreview(QSizeF size, PixelSize canvas, PixelRect screen)
{
    if (canvas.width <= 0 || canvas.height <= 0 || size.width() <= 0 || size.height() <= 0) return {};
    const double s = std::min(size.width() / canvas.width, size.height() / canvas.height);
    const double left = (size.width() - canvas.width * s) / 2;
    const double top = (size.height() - canvas.height * s) / 2;
    return {left + screen.x * s, top + screen.y * s, screen.width * s, screen.height * s};
}

std::pair<PixelSize, PixelRect> canvasLayout(const CanvasSettings& canvas, PixelSize video)
{
    if (canvas.isPlain()) return {video, PixelRect{0, 0, video.width, video.height}};
    const PixelSize size = canvas.canvasSize(video);
    return {size, canvas.screenRect(video, size)};
}

QRectF zoomedRect(QRectF r0, double zoom, QPointF pan)
{
    return {pan.x() + zoom * r0.x(), pan.y() + zoom * r0.y(), zoom * r0.width(), zoom * r0.height()};
}

QPointF clampedPan(QPointF pan, QSizeF size, double zoom)
{
    // At zoom 1 both limits are 0, so no pan is possible; a side of 300 at zoom 2 allows -300 to
    // 0.
    auto clamp = [zoom](double value, double side) { return std::min(std::max(value, side - side * zoom), 0.0); };
    return {clamp(pan.x(), size.width()), clamp(pan.y(), size.height())};
}

View panned(View view, QPointF delta, QSizeF size)
{
    view.pan = clampedPan(view.pan + delta, size, view.zoom);
    return view;
}

View zoomed(View view, double factor, QPointF anchor, QSizeF size)
{
    const double z0 = view.zoom;
    // Limited before the pan is computed, so the anchor also holds when the zoom stops at a limit.
    const double z = std::clamp(factor * z0, kMinZoom, kMaxZoom);
    // Finds the unscaled point under the anchor and places it there again. From zoom 1 and pan 0,
    // doubling about 100 gives a pan of -100, and point 100 lands at -100 + 200 = 100.
    const QPointF pan = anchor - z * (anchor - view.pan) / z0;
    return {z, clampedPan(pan, size, z)};
}

QString zoomPercent(double zoom) { return QString::number(static_cast<long long>(std::round(zoom * 100))) + "%"; }

SplitPath splitAt(const std::vector<QPointF>& pts, QPointF cur)
{
    const auto m = static_cast<std::ptrdiff_t>(pts.size());
    if (m == 0) return {{cur}, {cur}};
    auto distance = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    std::ptrdiff_t j = 0;
    for (std::ptrdiff_t i = 1; i < m; ++i)
        if (distance(pts[i], cur) < distance(pts[j], cur)) j = i;
    // The nearest point may lie just past the pointer: the split then falls before it.
    if (j > 0 && j < m - 1 && distance(pts[j + 1], cur) >= distance(pts[j + 1], pts[j])) --j;
    else if (j == m - 1 && m > 1) --j;
    SplitPath split;
    // By now j is the last point passed, and j + 1 is the first one ahead.
    split.passed.assign(pts.begin(), pts.begin() + std::max<std::ptrdiff_t>(j, 0) + 1);
    split.passed.push_back(cur);
    split.ahead.push_back(cur);
    // The limit matters for a single point only, which then appears in both halves.
    split.ahead.insert(split.ahead.end(), pts.begin() + std::min(j + 1, m - 1), pts.end());
    return split;
}

} // namespace qc::editorui::pathview
