#pragma once

#include "model/look/CanvasSettings.h"
#include "image/ImageOps.h"

namespace qc::render {

// What fills a canvas of the given size around the screen: the solid colour, or the settings'
// gradient with a soft highlight above the top edge and a vignette. Covers exactly the canvas.
Image backgroundImage(const CanvasSettings& canvas, PixelSize size, const ImageOps& ops);

} // namespace qc::render
