#pragma once

#include <QPointF>
#include <QRectF>

namespace qc::overlay {

// The three coordinate spaces the overlays work in, all in points (Qt's device-independent
// pixels):
//   global: the virtual desktop, origin at its top-left corner, y downwards; window frames,
//     screen geometries and the pointer use it;
//   flipped: the same plane with y upwards, mirrored about the height of the primary screen,
//     so that "above" an area means a larger y;
//   local: one overlay's own flipped space, the flipped space minus the overlay's flipped
//     origin; (0, 0) is the overlay's bottom-left corner.
// The overlays reason in local space and paint in the widget's own y-down space; these are the
// only conversions between them.

// Global to flipped, or back (the flip is its own inverse): (x, H − max y, width, height).
QRectF flip(const QRectF& rect, double primaryHeight);
QPointF flip(QPointF point, double primaryHeight);

// A global rectangle in the local space of the overlay that covers `screen` (global).
QRectF globalToLocal(const QRectF& rect, const QRectF& screen);
// A local rectangle of the overlay that covers `screen` back in global space.
QRectF localToGlobal(const QRectF& rect, const QRectF& screen);

// Between a widget's y-down coordinates and its local y-up ones, for a widget `height` high.
QPointF widgetToLocal(QPointF point, double height);
QRectF localToWidget(const QRectF& rect, double height);

// The height of the primary screen, 0 without screens. Main thread only.
double primaryScreenHeight();

} // namespace qc::overlay
