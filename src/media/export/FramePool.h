#pragma once

#include "platform/movie/FFmpegPointers.h"

extern "C" {
#include <libavutil/buffer.h>
}

#include <memory>

struct AVFrame;

namespace qc::media {

// Frames of one size and layout from a pool of buffers, for the drawers that make a frame per
// exported frame: a frame's memory goes back to the pool when the frame is let go, on any
// thread, and the pool frees itself once the last frame it gave is gone, even after its owner.
class FramePool {
public:
    // A frame of `like`'s format, size and properties, its samples not yet written; null
    // without memory. Rows start on 64 bytes, as FFmpeg lays out frames of its own.
    movie::FramePtr blank(const AVFrame* like);
    // `frame`'s samples in a frame of the pool.
    movie::FramePtr copied(const AVFrame* frame);

private:
    struct PoolFree {
        void operator()(AVBufferPool* pool) const { av_buffer_pool_uninit(&pool); }
    };
    std::unique_ptr<AVBufferPool, PoolFree> pool_;
    int poolSize_ = 0;
};

} // namespace qc::media
