#pragma once

#include "model/look/CanvasSettings.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace qc::editorui {

// The geometry of the pointer-path editing view: where the recorded screen lies in the
// preview, and the magnification and pan that let points be placed precisely. Pan is in
// points of the preview; zoom runs from 1 (the whole picture) to 8.
namespace pathview {

inline constexpr double kMinZoom = 1;
inline constexpr double kMaxZoom = 8;

// The recorded screen's rectangle in an unscaled preview of `size`: the canvas fitted in it,
// centred, and the screen's place on the canvas scaled alike. Empty when either has no area.
QRectF screenInPreview(QSizeF size, PixelSize canvas, PixelRect screen);
// The canvas as played for a recorded screen of `video`: its size and the screen's place in it.
std::pair<PixelSize, PixelRect> canvasLayout(const CanvasSettings& canvas, PixelSize video);

// The screen's rectangle once zoomed and panned.
QRectF zoomedRect(QRectF unscaled, double zoom, QPointF pan);
// A pan that keeps the scaled picture covering the whole view: each axis within
// [size − size × zoom, 0].
QPointF clampedPan(QPointF pan, QSizeF size, double zoom);

struct View {
    double zoom = 1;
    QPointF pan;
};
// Panned by `delta` at the current zoom.
View panned(View view, QPointF delta, QSizeF size);
// Zoomed by `factor` about `anchor` (which keeps its place unless the pan is held in), zoom
// held within 1…8.
View zoomed(View view, double factor, QPointF anchor, QSizeF size);

// The text of the fit button: the zoom as a whole percentage.
QString zoomPercent(double zoom);

// A move's polyline split where the pointer is now: the part already travelled ends at `cur`
// and the part ahead starts there.
struct SplitPath {
    std::vector<QPointF> passed;
    std::vector<QPointF> ahead;
};
SplitPath splitAt(const std::vector<QPointF>& points, QPointF cur);

} // namespace pathview

} // namespace qc::editorui
