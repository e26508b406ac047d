#include "media/export/FramePool.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace qc::media {

movie::FramePtr FramePool::blank(const AVFrame* like)
{
    constexpr int align = 64;
    const auto format = static_cast<AVPixelFormat>(like->format);
    const int size = av_image_get_buffer_size(format, like->width, like->height, align);
    if (size <= 0)
        return nullptr;
    if (!pool_ || poolSize_ != size) {
        pool_.reset(av_buffer_pool_init(static_cast<std::size_t>(size), nullptr));
        poolSize_ = size;
        if (!pool_)
            return nullptr;
    }
    movie::FramePtr frame(av_frame_alloc());
    if (!frame)
        return nullptr;
    frame->buf[0] = av_buffer_pool_get(pool_.get());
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
