#pragma once

#include "platform/movie/MovieReader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace qc::test {

// A decoded picture as RGB24, width × 3 bytes a row.
inline std::vector<std::uint8_t> toRgb(const AVFrame* f)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(f->width) * f->height * 3);
    SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                     AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    std::uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
    int stride[4] = {f->width * 3, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, stride);
    sws_freeContext(sws);
    return rgb;
}

// Zero crossings per second of a mono signal: twice its frequency for a pure tone.
inline double toneFrequency(const std::vector<float>& s, int rate, std::size_t from, std::size_t to)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    return crossings / 2.0 / (double(to - from) / rate);
}

} // namespace qc::test
