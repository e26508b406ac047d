#include "media/export/FramePool.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace qc::media {

namespace {

// What a pool's callbacks reach: the count its owner reads, kept alive by the pool itself
// until its last buffer is gone.
struct PoolState {
    std::shared_ptr<FramePool::Counted> counted;
    std::size_t made = 0; // bytes of the buffers this pool made
};

AVBufferRef* allocate(void* opaque, std::size_t size)
{
    auto* state = static_cast<PoolState*>(opaque);
    AVBufferRef* buffer = av_buffer_alloc(size);
    if (buffer) {
        state->made += size;
        state->counted->bytes += size;
    }
    return buffer;
}

void poolFreed(void* opaque)
{
    auto* state = static_cast<PoolState*>(opaque);
    // The pool's buffers are freed with it.
    state->counted->bytes -= state->made;
    delete state;
}

} // namespace

FramePool::FramePool() : counted_(std::make_shared<Counted>()) {}

FramePool::~FramePool()
{
    av_buffer_pool_uninit(&pool_);
}

movie::FramePtr FramePool::blank(const AVFrame* like)
{
    constexpr int align = 64;
    const auto format = static_cast<AVPixelFormat>(like->format);
    const int size = av_image_get_buffer_size(format, like->width, like->height, align);
    if (size <= 0)
        return nullptr;
    movie::FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!pool_ || poolSize_ != size) {
            // The buffers of the old size go when their frames do.
            av_buffer_pool_uninit(&pool_);
            auto* state = new PoolState{counted_, 0};
            pool_ = av_buffer_pool_init2(static_cast<std::size_t>(size), state, allocate, poolFreed);
            poolSize_ = size;
            if (!pool_) {
                delete state;
                return nullptr;
            }
        }
        frame->buf[0] = av_buffer_pool_get(pool_);
    }
    if (!frame->buf[0])
        return nullptr;
    frame->format = like->format;
    frame->width = like->width;
    frame->height = like->height;
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, like->width, like->height, align) < 0
        || av_frame_copy_props(frame.get(), like) < 0)
        return nullptr;
    return frame;
}

movie::FramePtr FramePool::copied(const AVFrame* frame)
{
    movie::FramePtr copy = blank(frame);
    if (!copy || av_frame_copy(copy.get(), frame) < 0)
        return nullptr;
    return copy;
}

} // namespace qc::media
