#pragma once

#include "image/Geometry.h"

#include <cstdint>

namespace qc::render {

// One plane of 8-bit samples (a decoded picture's luma or one of its chroma planes).
struct PlaneView {
    const std::uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// `from` moved by the axis-aligned, invertible `t` (scales and moves only) and sampled once,
// bilinear, at the samples of `box`, written row by row to `to` (the sample at box's top-left
// first). Taps, weights and rounding are those of `CpuImageOps::transformed`, so a picture whose
// four channels all equal the plane comes out equal to it sample for sample. Taps that fall
// beyond the plane repeat its edge samples (`transformed` reads transparency there): callers
// keep `box` where every tap lands inside. One pass over each source row the box needs.
void resampledPlane(const PlaneView& from, const Affine& t, PixelBox box, std::uint8_t* to, int toStride);

} // namespace qc::render
