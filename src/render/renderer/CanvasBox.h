#pragma once

#include "image/Geometry.h"
#include "model/look/CanvasSettings.h"

#include <cmath>

namespace qc::render {

// A size as a box of whole pixels at the origin.
inline PixelBox boxOf(PixelSize size)
{
    return {0, 0, static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

} // namespace qc::render
