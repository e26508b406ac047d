/*
 * Turns a core count and buffer sizes into thread and queue counts, lowered one step at a time
 * until the estimate fits the limit or every count is one.
 */
#include "media/export/ExportPools.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>

namespace qc::media {

std::size_t ExportPools::bound(std::size_t pictureBytes, std::size_t frameBytes) const
{
    const std::size_t pictures = static_cast<std::size_t>(decoded + workers + decoderThreads) * pictureBytes;
    // A frame drawn in place is a copy of its decoded picture, in the picture's own size.
    const std::size_t frame = std::max(frameBytes, pictureBytes);
    const std::size_t frames = static_cast<std::size_t>(ahead + 1) * frame;
    // For 8 cores, before any lowering: 4 + 4 + 2 pictures and 2 * 6 frames.
    return pictures + 2 * frames;
}

ExportPools ExportPools::sized(int cores, std::size_t pictureBytes, std::size_t frameBytes)
{
    ExportPools p;
    p.workers = std::clamp(cores / 2, 2, 8);
    p.decoderThreads = std::clamp(cores / 4, 1, 4);
    p.decoded = p.workers;
    p.ahead = p.workers + 1;
    // At the floor 3 pictures and 4 frames still count, so very large sizes can leave the result
    // above `kBytes`.
    while (p.bound(pictureBytes, frameBytes) > kBytes) {
        if (p.decoded > 1)
            --p.decoded;
        else if (p.decoderThreads > 1)
            --p.decoderThreads;
        else if (p.workers > 1)
            p.ahead = --p.workers + 1;
        else if (p.ahead > 1)
            --p.ahead;
        else
            break;
    }
    return p;
}

std::size_t pictureBytes(int width, int height)
{
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, std::max(1, width), std::max(1, height), 64);
    // An error code is negative and would wrap to a huge size; as 0, only `frameBytes` counts in
    // `bound`.
    return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

} // namespace qc::media
