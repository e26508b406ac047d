#include "media/frames/PictureScalers.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace qc::media {

bool markedBt601(const AVFrame* frame)
{
    return frame->colorspace == AVCOL_SPC_BT470BG || frame->colorspace == AVCOL_SPC_SMPTE170M;
}

SwsContext* toBgraScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, bool bt601, bool fullRange)
{
    return toBgraScaler(reuse, width, height, format, bt601, fullRange, width, height);
}

SwsContext* toBgraScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, bool bt601, bool fullRange,
                         int toWidth, int toHeight)
{
    // Smaller: the area filter, with the colours worked out at every output pixel rather than
    // at every other one, so coloured edges stay as sharp as the same-size conversion has them.
    const bool smaller = toWidth != width || toHeight != height;
    SwsContext* c = sws_getCachedContext(reuse, width, height, format, toWidth, toHeight, AV_PIX_FMT_BGRA,
                                         smaller ? SWS_AREA | SWS_FULL_CHR_H_INT : SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c)
        return nullptr;
    sws_setColorspaceDetails(c, sws_getCoefficients(bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_ITU709), 1, 0, 1 << 16, 1 << 16);
    return c;
}

SwsContext* shrinkScaler(SwsContext* reuse, int width, int height, AVPixelFormat format, int toWidth, int toHeight)
{
    return sws_getCachedContext(reuse, width, height, format, toWidth, toHeight, format, SWS_AREA, nullptr, nullptr, nullptr);
}

SwsContext* fromBgraScaler(SwsContext* reuse, int srcWidth, int srcHeight, int width, int height, AVPixelFormat format)
{
    SwsContext* c = sws_getCachedContext(reuse, srcWidth, srcHeight, AV_PIX_FMT_BGRA, width, height, format, SWS_BICUBIC,
                                         nullptr, nullptr, nullptr);
    if (!c)
        return nullptr;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(c, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return c;
}

} // namespace qc::media
