#pragma once

#include "image/Image.h"
#include "media/frames/FramePictures.h"
#include "platform/movie/FFmpegPointers.h"
#include "render/renderer/CursorRenderer.h"

#include <vector>

struct AVFrame;

namespace qc::media {

// Draws the output frames of an edited recording from their decoded pictures: the one drawing
// the preview, the export and the agent's frames share. Each picture goes to premultiplied BGRA
// (BT.709 unless the movie says BT.601), then the renderer draws the frame at the composition
// time with the webcam and the other shot of a transition where the frame has them. A renderer
// drawing below the canvas size (a preview shown smaller) gets the screen pictures scaled down
// with an area filter to the detail the frame shows, in the same pass as the colour conversion;
// at the canvas size they stay whole, so every frame of an export is sampled alike. Keeps its
// converters between frames: one per thread.
class FrameDrawing {
public:
    // Who waits for the frame: one of many drawn side by side (playing, exporting), whose pictures
    // are converted on the drawing thread, or a frame wanted by itself (the preview paused on
    // it), whose pictures are shrunk on a few threads at once: the same pixels sooner, from
    // converters that take longer to make.
    enum class Wanted { amongMany, alone };

    // The whole canvas at `time` (at the renderer's output scale); whatever the renderer leaves
    // uncovered is black. Empty when there was not enough memory.
    render::Image draw(const render::CursorRenderer& renderer, const FramePictures& pictures, double time,
                       Wanted wanted = Wanted::amongMany);

    // A decoded picture as the renderer takes it, at its own size.
    render::Image screenImage(const AVFrame* picture);

private:
    // The size, as a share of the video's, the screen pictures of the frame at `time` are
    // converted at: `CursorRenderer::screenDetailAt` rounded up to a sixteenth (so a zoom's ease
    // asks for a few sizes, not one a frame), exactly without a zoom (so the picture lands pixel
    // for pixel), or 1 at the canvas size. The webcam's picture is
    // shrunk the same way to `CursorRenderer::cameraDetailAt`.
    static double screenShare(const render::CursorRenderer& renderer, double time);

    // A decoded picture in BGRA at `width` x `height`: its own size, or smaller; converted on
    // `threads` threads.
    render::Image toImage(const AVFrame* picture, int width, int height, int threads);
    // A decoded picture in BGRA at `share` of its size (1: whole).
    render::Image shrunk(const AVFrame* picture, double share, int threads);

    struct Converter {
        int fromWidth = 0, fromHeight = 0, format = -1;
        bool bt601 = false, fullRange = false;
        int width = 0, height = 0;
        int threads = 1;
        // To BGRA at the converter's size; for a smaller size, from `small`.
        movie::ScalerPtr scaler;
        // For a smaller size: the picture shrunk in its own layout into `small`.
        movie::ScalerPtr shrink;
        movie::FramePtr small;
    };
    // The converters in use, the most recent last: the screen's, the webcam's and those of the
    // last sizes a zoom asked for.
    std::vector<Converter> converters_;
};

} // namespace qc::media
