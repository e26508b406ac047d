#pragma once

#include "model/look/CanvasSettings.h"
#include "image/ImageOps.h"

namespace qc::render {

// What fills a canvas of the given size around the screen: the solid colour, or the settings'
// gradient with a soft highlight above the top edge and a vignette. Covers exactly the canvas.
Image backgroundImage(const CanvasSettings& canvas, PixelSize size, const ImageOps& ops);
// The same background for a canvas of `size` laid with its top-left corner at `origin`, only
// the pixels of `visible`: a large moving plate costs no more than what shows of it.
Image backgroundImage(const CanvasSettings& canvas, PixelSize size, const ImageOps& ops, PointF origin, PixelBox visible);

} // namespace qc::render
