#pragma once

#include "image/Image.h"
#include "media/export/BoxBlender.h"
#include "platform/movie/FFmpegPointers.h"
#include "render/renderer/CursorRenderer.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <vector>

struct AVFrame;

namespace qc::media {

// Draws the frames of a still canvas (the screen placed smaller on the backdrop, with its shadow
// and rounded corners, and the pointer over it) in the output's YUV, instead of taking the whole
// frame to BGRA and back. The backdrop is converted once; the screen is resampled into its
// place plane by plane with the renderer's own bilinear taps; only a band along the screen's
// edges, where the corners, the anti-aliased outline and the chroma filters mix screen and
// backdrop, is drawn in BGRA as the whole frame would be and converted back, with a margin so the
// filters see the same neighbours; the pointer goes in through `BoxBlender`.
//
// Against the whole frame: the backdrop's samples and the band's are the same within a level;
// inside the band the luma is the resampled decoded luma (the whole frame's went through BGRA,
// where colours beyond the RGB cube are clipped, so it differs at sharp colour edges) and the
// chroma is resampled at its own resolution rather than converted from resampled BGRA: within
// a couple of levels on smooth pictures. One per worker: it keeps the backdrop and converters
// between frames.
class CanvasFrames {
public:
    // Whether the frame of `renderer` at output time `t` from the decoded `source` can be drawn
    // here into an output of `width` x `height` in `format`: the renderer says the canvas is
    // still, the output is the canvas in the source's layout, and that layout is one
    // `BoxBlender` draws on, with even sides where the chroma is halved.
    static bool fits(const AVFrame* source, const render::CursorRenderer& renderer, double t, int width, int height,
                     AVPixelFormat format);

    // The frame at `t` (`fits`), with BT.709 studio range colours; null when there was not
    // enough memory. `boxes` lays in the pointer and gives the frame's memory.
    movie::FramePtr drawn(const AVFrame* source, const render::CursorRenderer& renderer, double t, BoxBlender& boxes);

private:
    // A part of the band: the samples written, the canvas pixels converted for them, the source
    // pixels the resample reads for those and the larger source box converted to get them.
    struct Strip {
        render::PixelBox written;
        render::PixelBox converted;
        render::PixelBox needed;
        render::PixelBox read;
        movie::ScalerPtr in;
        movie::ScalerPtr out;
        movie::FramePtr yuv;
    };
    bool prepare(const AVFrame* source, const render::CursorRenderer& renderer, const render::CursorRenderer::StillCanvas& still);
    bool drawStrip(Strip& strip, const AVFrame* source, const render::CursorRenderer::StillCanvas& still,
                   const render::ImageOps& ops, AVFrame* frame);

    // What the layout below was made for.
    const render::CursorRenderer* renderer_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int sourceFormat_ = -1;

    movie::FramePtr backdrop_;
    // Where every sample is the resampled screen; even edges.
    std::vector<render::PixelBox> inner_;
    std::vector<Strip> strips_;
};

} // namespace qc::media
