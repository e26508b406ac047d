#pragma once

#include "platform/movie/FFmpegPointers.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

struct AVBufferPool;
struct AVFrame;

namespace qc::media {

// Frames of one size and layout from a pool of buffers, for the drawers that make a frame per
// exported frame: a frame's memory goes back to the pool when the frame is let go, on any
// thread, and the pool frees itself once the last frame it gave is gone, even after its owner.
// The workers of one export share one pool, so it holds no more buffers than frames are ever
// in flight at once. Any thread.
class FramePool {
public:
    FramePool();
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    // A frame of `like`'s format, size and properties, its samples not yet written; null
    // without memory. Rows start on 64 bytes, as FFmpeg lays out frames of its own.
    movie::FramePtr blank(const AVFrame* like);
    // `frame`'s samples in a frame of the pool.
    movie::FramePtr copied(const AVFrame* frame);

    // The bytes of the buffers the pool has made and keeps: the most frames alive at once.
    std::size_t bytes() const { return counted_->bytes; }

    struct Counted {
        std::atomic<std::size_t> bytes{0};
    };

private:
    std::mutex mutex_;
    AVBufferPool* pool_ = nullptr;
    int poolSize_ = 0;
    std::shared_ptr<Counted> counted_;
};

} // namespace qc::media
