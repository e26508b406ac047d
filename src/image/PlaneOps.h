#pragma once

#include "image/Geometry.h"

#include <cstdint>

namespace qc::render {

// One plane of 8-bit samples: the luma or one chroma plane of a YUV picture. Sample (x, y) is
// data[y * stride + x] and covers [x, x + 1) × [y, y + 1) of the plane's own grid.
struct SamplePlane {
    const std::uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

struct WritablePlane {
    std::uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;

    operator SamplePlane() const { return {data, stride, width, height}; }
};

// The zoom's resample and its motion blur on one plane at a time: a byte a sample where the
// picture operations take four, and no conversion to BGRA and back. Both are linear in the
// samples, so on each plane of a YUV picture they give what they give on its BGRA pixels, the
// chroma planes on their own coarser grid.
namespace planes {

// A transform on a picture's pixel grid for a plane holding one sample for every
// 2^log2Width × 2^log2Height pixels, each sample centred on its pixels.
Affine onPlaneGrid(const Affine& t, int log2Width, int log2Height);

// `out` as `source` moved by `t`: every sample a bilinear mix of the four nearest to where `t`
// takes it from, in 1/256 steps and rounded to the nearest level; taps past the source's edges
// read its edge samples. `t` must be axis-aligned, invertible and finite; false otherwise, with
// `out` untouched. `out` may not overlap `source`.
bool resampled(const SamplePlane& source, const Affine& t, const WritablePlane& out);

// `out` as the mean of `source` and `source` moved by `motion` (resampled as above), of the same
// size: one step of the zoom motion blur. The mean is rounded up when `step` is even and down
// when it is odd, so a chain of steps does not brighten the picture. False, with `out`
// untouched, for a `motion` `resampled` refuses or planes of different sizes.
bool averagedWithMoved(const SamplePlane& source, const Affine& motion, const WritablePlane& out, int step);

// The same resample on premultiplied BGRA pixels, for the picture operations: `out` covers the
// canvas pixels from (outX, outY) on, `source` (its width in pixels) those from (sourceX,
// sourceY) on, and pixels past the source are transparent. Each channel's sums and rounding are
// the four-tap bilinear mix's, so the bytes are the same. False for a `t` `resampled` refuses.
bool resampledPixels(const SamplePlane& source, int sourceX, int sourceY, const Affine& t, const WritablePlane& out, int outX,
                     int outY);

} // namespace planes

} // namespace qc::render
