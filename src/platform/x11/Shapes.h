#pragma once

#include "platform/x11/Rect.h"

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace qc::x11 {

// The two shapes of a window (Shape and XFixes extensions), as lists of rectangles in the
// window's own pixels. They let overlays show only their lines and let clicks through:
//   the input shape is where the window takes the pointer; an empty list lets every click reach
//   the windows beneath;
//   the bounding shape is where the window exists at all; without a compositing manager it is
//   what keeps the rest of a translucent overlay from covering the screen.
// A window that is gone is left alone. Use on the thread that owns the connection.
void setInputShape(::Display* display, std::uint32_t window, const std::vector<Rect>& rects);
void setBoundingShape(::Display* display, std::uint32_t window, const std::vector<Rect>& rects);
// Gives the window back its plain rectangular bounding shape.
void clearBoundingShape(::Display* display, std::uint32_t window);
// Where the window exists, as rectangles in its own pixels: its bounding shape as set, which the
// window's own rectangle still cuts; std::nullopt when it has none and exists as its whole
// rectangle. Empty for a window that is gone. One round trip, two when the window is shaped.
std::optional<std::vector<Rect>> boundingShape(::Display* display, std::uint32_t window);
// Asks for ShapeNotify events about `window`, so that its shapes can be kept without asking
// again: each tells a change of one shape (kind ShapeBounding, ShapeClip or ShapeInput).
void followShapes(::Display* display, std::uint32_t window);
// The event type of ShapeNotify on this connection; std::nullopt without the Shape extension.
std::optional<int> shapeNotifyEvent(::Display* display);

} // namespace qc::x11
