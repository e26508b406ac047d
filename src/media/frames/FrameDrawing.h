#pragma once

#include "image/Image.h"
#include "platform/movie/FFmpegPointers.h"
#include "render/renderer/CursorRenderer.h"

struct AVFrame;

namespace qc::media {

// Turns decoded screen pictures into finished frames the way the export does: the picture as
// premultiplied BGRA (BT.709 unless the movie says BT.601), then through the renderer at the
// composition time. Keeps its scaler between frames: one per thread.
class FrameDrawing {
public:
    render::Image screenImage(const AVFrame* picture);
    render::Image draw(const render::CursorRenderer& renderer, const AVFrame* picture, double time);

private:
    movie::ScalerPtr scaler_;
};

} // namespace qc::media
