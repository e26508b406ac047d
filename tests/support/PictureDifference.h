#pragma once

// How far apart two drawings of the same frame are when they are meant to look alike but are
// sampled differently (one drawn smaller, the other drawn whole and scaled down): the mean
// difference over every channel, and the largest difference between the means of blocks of
// 8 x 8 pixels, over which fine sampling ripples even out but a misplaced or missing layer
// does not.

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qc::test {

struct PictureDifference {
    double mean = 0;  // levels
    int regional = 0; // levels
};

// Two BGRA pictures of `width` x `height`, each given by its first row and its row stride.
inline PictureDifference pictureDifference(const std::uint8_t* a, int aStride, const std::uint8_t* b, int bStride, int width,
                                           int height)
{
    PictureDifference d;
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x)
            sum += std::abs(int(a[y * aStride + x]) - int(b[y * bStride + x]));
    d.mean = width > 0 && height > 0 ? sum / (double(width) * height * 4) : 0;
    constexpr int block = 8;
    for (int by = 0; by + block <= height; by += block)
        for (int bx = 0; bx + block <= width; bx += block)
            for (int c = 0; c < 4; ++c) {
                int sa = 0, sb = 0;
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x) {
                        sa += a[y * aStride + x * 4 + c];
                        sb += b[y * bStride + x * 4 + c];
                    }
                d.regional = std::max(d.regional, int(std::lround(std::abs(sa - sb) / double(block * block))));
            }
    return d;
}

// A BGRA picture scaled down to `toWidth` x `toHeight` with FFmpeg's area filter, row after row
// at a stride of `toWidth * 4`.
inline std::vector<std::uint8_t> areaScaled(const std::uint8_t* pixels, int stride, int width, int height, int toWidth,
                                            int toHeight)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(toWidth) * toHeight * 4);
    SwsContext* scaler =
        sws_getContext(width, height, AV_PIX_FMT_BGRA, toWidth, toHeight, AV_PIX_FMT_BGRA, SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    const std::uint8_t* src[4] = {pixels};
    const int srcStride[4] = {stride};
    std::uint8_t* dst[4] = {out.data()};
    const int dstStride[4] = {toWidth * 4};
    sws_scale(scaler, src, srcStride, 0, height, dst, dstStride);
    sws_freeContext(scaler);
    return out;
}

} // namespace qc::test
