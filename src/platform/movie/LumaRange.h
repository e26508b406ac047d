#pragma once

// Video luma runs from 16 (black) to 235 (white) in 8 bits unless the picture says it is full
// range (ITU-R BT.601 and BT.709 limited range); brightness thresholds expect 0...255.
extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace qc::movie {

// Whether the picture's luma is limited range, as movies are unless they say otherwise.
inline bool limitedRange(const AVFrame& frame)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    return frame.color_range != AVCOL_RANGE_JPEG && format != AV_PIX_FMT_YUVJ420P && format != AV_PIX_FMT_YUVJ422P &&
           format != AV_PIX_FMT_YUVJ444P;
}

// A luma level (or an average of levels) as a 0...255 grey, rounded to the nearest.
inline std::uint8_t fullRangeGrey(double luma, bool limited)
{
    const double grey = limited ? (luma - 16.0) * 255.0 / 219.0 : luma;
    return std::uint8_t(std::clamp(std::lround(grey), 0L, 255L));
}

// The same for whole limited-range levels in place, in whole numbers the compiler vectorises
// (no level falls half way, so the rounding is the one above).
inline void spreadToFullRange(std::uint8_t* __restrict cells, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned above = cells[i] > 16 ? cells[i] - 16u : 0u;
        const unsigned spread = (above * 255u + 109u) / 219u;
        cells[i] = std::uint8_t(spread > 255u ? 255u : spread);
    }
}

} // namespace qc::movie
