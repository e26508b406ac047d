#pragma once

#include "image/Image.h"
#include "image/ImageOps.h"
#include "media/export/FramePool.h"
#include "platform/movie/FFmpegPointers.h"

#include <memory>
#include <span>
#include <vector>

struct AVFrame;

namespace qc::media {

// Lays small drawn pictures (the pointer, its click ripples) into a decoded YUV frame in place.
// Only a box around each picture is converted to BGRA, blended and converted back, with the same
// conversions as a whole drawn frame. The box is aligned to the chroma samples and converted
// with a margin, so the filters near its edges see the same neighbours as in the whole frame and
// the samples written equal the whole frame's. Only the samples the drawing changes are written:
// the rest of the frame keeps its decoded pixels. One per worker: it keeps its converters
// between frames.
class BoxBlender {
public:
    // Frames come from `frames`, which the workers of one export share.
    explicit BoxBlender(std::shared_ptr<FramePool> frames = std::make_shared<FramePool>()) : frames_(std::move(frames)) {}

    // Pixels around each box converted with it and thrown away: more than the reach of the
    // chroma filters of both conversions.
    static constexpr int margin = 8;
    // How far, in pixels, a drawn pixel changes the chroma around it when the frame goes back
    // to YUV: the reach of the filter that halves the chroma.
    static constexpr int chromaReach = 4;

    // Whether `frame` can be drawn on here: planar 8-bit YUV (4:2:0, 4:2:2, 4:4:0 or 4:4:4)
    // without alpha, with even sides, BT.709 (or unmarked) in studio range, the colours the
    // output keeps. Every other frame (semi-planar such as NV12, deeper than 8 bits, odd sides,
    // BT.601 or full range) is converted whole by the caller instead.
    static bool fits(const AVFrame* frame);
    // The same without the even sides: the layout and colours alone.
    static bool drawableLayout(const AVFrame* frame);

    // `frame` (writable, `fits`) with `layers` composited over it by `ops`, bottom first. The
    // layers are in canvas pixels with the frame at the origin; what lies outside the frame is
    // left out. Layers whose boxes come near each other are composited together first, as a
    // whole drawn frame does. False when there was not enough memory.
    bool blend(AVFrame* frame, std::span<const render::Image> layers, const render::ImageOps& ops);

    // A copy of `frame` to draw on, with its properties; null without memory. Its memory comes
    // back to this blender when the copy is let go, on any thread: fresh memory for every frame
    // would cost more than the drawing.
    movie::FramePtr copied(const AVFrame* frame);

private:
    // The converters of one box size, and the YUV box they write.
    struct Scalers {
        int width = 0;
        int height = 0;
        int format = -1;
        movie::ScalerPtr in;
        movie::ScalerPtr out;
        movie::FramePtr yuv;
        unsigned long long used = 0;
    };
    Scalers* scalersFor(int width, int height, int format);
    bool blendBox(AVFrame* frame, const render::PixelBox& written, const render::Image& layer, const render::ImageOps& ops);

    std::vector<Scalers> kept_;
    std::shared_ptr<FramePool> frames_;
    unsigned long long clock_ = 0;
};

} // namespace qc::media
