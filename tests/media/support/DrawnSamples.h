#pragma once

// Compares a frame drawn on in place with the same frame drawn the whole way (all of it to BGRA
// and back), sample by sample.

#include "image/Image.h"
#include "media/frames/PictureScalers.h"
#include "platform/movie/FFmpegPointers.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qc::test {

// A frame of `format` and size, its samples allocated but not yet written, marked BT.709
// studio range as a screen recording's frames are.
inline movie::FramePtr blankFrame(AVPixelFormat format, int width, int height)
{
    movie::FramePtr f(av_frame_alloc());
    f->format = format;
    f->width = width;
    f->height = height;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_range = AVCOL_RANGE_MPEG;
    EXPECT_GE(av_frame_get_buffer(f.get(), 0), 0);
    return f;
}

// `source` all of it to BGRA, through `draw` (which gives the frame-sized picture to keep), and
// all of it back: a frame as an export draws it the whole way.
template <typename Draw>
movie::FramePtr drawnWhole(const AVFrame* source, Draw draw)
{
    const int w = source->width, h = source->height;
    const auto format = static_cast<AVPixelFormat>(source->format);
    movie::ScalerPtr in(media::toBgraScaler(nullptr, w, h, format, false, false));
    movie::ScalerPtr out(media::fromBgraScaler(nullptr, w, h, w, h, format));
    render::Image screen = render::Image::allocate({0, 0, w, h});
    std::uint8_t* bgra[4] = {screen.mutableRow(0)};
    int stride[4] = {screen.stride()};
    sws_scale(in.get(), source->data, source->linesize, 0, h, bgra, stride);
    const render::Image drawn = draw(screen);
    movie::FramePtr f = blankFrame(format, w, h);
    const std::uint8_t* rows[4] = {drawn.pixel(0, 0)};
    const int rowStride[4] = {drawn.stride()};
    sws_scale(out.get(), rows, rowStride, 0, h, f->data, f->linesize);
    return f;
}

inline bool drawnNear(const std::vector<render::Image>& layers, int x, int y, int reach)
{
    for (const render::Image& l : layers) {
        const render::PixelBox b = l.box().intersected({x - reach, y - reach, 2 * reach + 1, 2 * reach + 1});
        for (int j = b.y; j < b.bottom(); ++j)
            for (int i = b.x; i < b.right(); ++i)
                if (l.pixel(i, j)[3] != 0)
                    return true;
    }
    return false;
}

// Every sample the drawing changes in the whole frame within one level of the whole frame's;
// every sample far from the drawing the decoded one; the rest either. The first few faults,
// described.
inline std::string drawnSampleFaults(const AVFrame* source, const AVFrame* boxed, const AVFrame* whole,
                                     const AVFrame* wholeUndrawn, const std::vector<render::Image>& layers)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source->format));
    std::ostringstream said;
    int count = 0;
    auto at = [](const AVFrame* f, int p, int x, int y) { return int(f->data[p][y * f->linesize[p] + x]); };
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? d->log2_chroma_w : 0, sy = p ? d->log2_chroma_h : 0;
        for (int y = 0; y < source->height >> sy; ++y)
            for (int x = 0; x < source->width >> sx; ++x) {
                const int got = at(boxed, p, x, y), want = at(whole, p, x, y), decoded = at(source, p, x, y);
                const bool changed = std::abs(want - at(wholeUndrawn, p, x, y)) > 1;
                const bool far = !drawnNear(layers, x << sx, y << sy, 12);
                const bool asWhole = std::abs(got - want) <= 1;
                const bool ok = changed ? asWhole : far ? got == decoded : asWhole || got == decoded;
                if (!ok && ++count <= 5)
                    said << "plane " << p << " at (" << x << ", " << y << "): " << got << " against " << want
                         << " drawn whole, " << decoded << " decoded\n";
            }
    }
    if (count > 5)
        said << count << " faults in all\n";
    return said.str();
}

} // namespace qc::test
