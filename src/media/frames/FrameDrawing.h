#pragma once

#include "image/Image.h"
#include "media/frames/FramePictures.h"
#include "platform/movie/FFmpegPointers.h"
#include "render/renderer/CursorRenderer.h"

struct AVFrame;

namespace qc::media {

// Draws the output frames of an edited recording from their decoded pictures: the one drawing
// the preview, the export and the agent's frames share. Each picture goes to premultiplied BGRA
// (BT.709 unless the movie says BT.601), then the renderer draws the frame at the composition
// time with the webcam and the other shot of a transition where the frame has them. Keeps its
// scalers between frames: one per thread.
class FrameDrawing {
public:
    // The whole canvas at `time`; whatever the renderer leaves uncovered is black. Empty when
    // there was not enough memory.
    render::Image draw(const render::CursorRenderer& renderer, const FramePictures& pictures, double time);

    // `frame` scaled down, keeping its shape, to fit `width` x `height` (an area filter, as a
    // preview shown smaller than the canvas needs); as it is when it fits already.
    render::Image fitted(const render::Image& frame, int width, int height);

    // A decoded picture as the renderer takes it.
    render::Image screenImage(const AVFrame* picture) { return toImage(screen_, picture); }

private:
    static render::Image toImage(movie::ScalerPtr& scaler, const AVFrame* picture);

    movie::ScalerPtr screen_;
    movie::ScalerPtr camera_;
    movie::ScalerPtr otherShot_;
    movie::ScalerPtr fit_;
};

} // namespace qc::media
