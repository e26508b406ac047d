#pragma once

#include "platform/x11/Rect.h"

#include <cstdint>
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
// Where the window exists, as rectangles in its own pixels: its bounding shape, or one rectangle
// `width` x `height` when it has none. Empty for a window that is gone.
std::vector<Rect> boundingShape(::Display* display, std::uint32_t window, int width, int height);

} // namespace qc::x11
