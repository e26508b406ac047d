/*
 * Makes libswscale contexts for turning decoded pictures into BGRA, shrinking them in their own
 * layout and turning drawn BGRA into the output's layout, and runs conversions on them. A maker
 * takes over the context passed as `reuse`: the caller must go on with the returned pointer, and
 * after null the old one is gone too. The thread count chosen at making stays in the context,
 * where `convertPicture` reads it back to pick the call that fits.
 */
#include "media/frames/PictureScalers.h"

#include "image/BandThreads.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>

namespace qc::media {

namespace {

// A conversion on `threads` slice threads; FFmpeg's cached contexts are single-threaded.
SwsContext* scaler(SwsContext* reuse, int width, int height, AVPixelFormat format, int toWidth, int toHeight,
                   AVPixelFormat toFormat, int flags, int threads)
{
    // The cached call hands `reuse` back when sizes, layouts and flags all match, and otherwise
    // frees it and makes another.
    if (threads <= 1)
        return sws_getCachedContext(reuse, width, height, format, toWidth, toHeight, toFormat, flags, nullptr, nullptr,
                                    nullptr);
    sws_freeContext(reuse);
    SwsContext* c = sws_alloc_context();
    if (!c)
        return nullptr;
    // These options take effect in `sws_init_context`, so they must all be set before it.
    const bool set = av_opt_set_int(c, "srcw", width, 0) >= 0 && av_opt_set_int(c, "srch", height, 0) >= 0 &&
                     av_opt_set_int(c, "src_format", format, 0) >= 0 && av_opt_set_int(c, "dstw", toWidth, 0) >= 0 &&
                     av_opt_set_int(c, "dsth", toHeight, 0) >= 0 && av_opt_set_int(c, "dst_format", toFormat, 0) >= 0 &&
                     av_opt_set_int(c, "sws_flags", flags, 0) >= 0 && av_opt_set_int(c, "threads", threads, 0) >= 0;
    if (!set || sws_init_context(c, nullptr, nullptr) < 0) {
        sws_freeContext(c);
        return nullptr;
    }
    return c;
}

} // namespace

bool markedBt601(const AVFrame* frame)
{
    return frame->colorspace == AVCOL_SPC_BT470BG || frame->colorspace == AVCOL_SPC_SMPTE170M;
}

SwsContext* toBgraScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, bool bt601, bool fullRange)
{
    return toBgraScaler(reuse, width, height, format, bt601, fullRange, width, height);
}

SwsContext* toBgraScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, bool bt601, bool fullRange,
                         int toWidth, int toHeight, int threads)
{
    // Smaller: the area filter, with the colours worked out at every output pixel rather than
    // at every other one, so coloured edges stay as sharp as the same-size conversion has them.
    const bool smaller = toWidth != width || toHeight != height;
    // A difference in either dimension picks the area filter, an enlargement included.
    SwsContext* c = scaler(reuse, width, height, format, toWidth, toHeight, AV_PIX_FMT_BGRA,
                           smaller ? SWS_AREA | SWS_FULL_CHR_H_INT : SWS_BILINEAR, threads);
    if (!c)
        return nullptr;
    // Set on every call, because a reused context keeps the colours of its last use: the cache
    // does not compare them. 1 is full range, 0 studio; 1 << 16 is a contrast or saturation of 1.0
    // in fixed point.
    sws_setColorspaceDetails(c, sws_getCoefficients(bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_ITU709), 1, 0, 1 << 16, 1 << 16);
    return c;
}

SwsContext* shrinkScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, int toWidth, int toHeight,
                         int threads)
{
    return scaler(reuse, width, height, format, toWidth, toHeight, format, SWS_AREA, threads);
}

int conversionThreads()
{
    // With 8 band threads this gives 4, with 2 it gives 2.
    return std::min(render::bandThreads(), 4);
}

bool convertPicture(SwsContext* context, const AVFrame* from, AVFrame* to)
{
    // A context that does not tell its threads is treated as single-threaded.
    std::int64_t threads = 1;
    if (av_opt_get_int(context, "threads", 0, &threads) < 0)
        threads = 1;
    // Only the frame calls split the picture across the context's threads; sws_scale runs on the
    // first of them alone.
    if (threads > 1)
        return sws_scale_frame(context, to, from) >= 0;
    // `sws_scale` answers the rows written, so 0 is a failure here, while the frame call fails
    // below 0.
    return sws_scale(context, from->data, from->linesize, 0, from->height, to->data, to->linesize) > 0;
}

SwsContext* fromBgraScaler(SwsContext* reuse, int srcWidth, int srcHeight, int width, int height, AVPixelFormat format)
{
    SwsContext* c = sws_getCachedContext(reuse, srcWidth, srcHeight, AV_PIX_FMT_BGRA, width, height, format, SWS_BICUBIC,
                                         nullptr, nullptr, nullptr);
    if (!c)
        return nullptr;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The matrix is the same on both sides; only the range changes, from full (1) to studio (0).
    sws_setColorspaceDetails(c, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return c;
}

} // namespace qc::media
