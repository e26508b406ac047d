#pragma once

#include "media/export/FramePool.h"
#include "platform/movie/FFmpegPointers.h"
#include "render/renderer/CursorRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

namespace qc::media {

// Draws the zoomed screen (`CursorRenderer::ZoomedScreen`) straight from a decoded YUV frame:
// each plane magnified and smeared on its own grid, a byte a sample, instead of the whole frame
// going to BGRA and back. Takes the frames `BoxBlender::fits` takes; the caller lays the pointer
// in afterwards. Away from sharp colour edges the samples are within a couple of levels of the
// whole-frame drawing; at such edges the chroma differs more, as the whole-frame path's is the
// one its two conversions blurred. One per worker: it keeps its buffers between frames.
class ZoomedFrames {
public:
    // Frames come from `frames`, which the workers of one export share.
    explicit ZoomedFrames(std::shared_ptr<FramePool> frames = std::make_shared<FramePool>()) : frames_(std::move(frames)) {}

    // `source` (`BoxBlender::fits`) through `zoomed`, as a new frame of its format, size and
    // properties; null without memory. The frame's memory comes back to this drawer when it is
    // let go, on any thread.
    movie::FramePtr drawn(const AVFrame* source, const render::CursorRenderer::ZoomedScreen& zoomed);

private:
    std::shared_ptr<FramePool> frames_;
    // The smear's steps take turns between these.
    std::vector<std::uint8_t> scratch_[2];
};

} // namespace qc::media
