#include "platform/movie/GreyScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace qc::movie {

GreyScaler::~GreyScaler()
{
    sws_freeContext(scaler_);
}

std::pair<int, int> GreyScaler::pixelSize(const Picture& picture)
{
    const AVFrame* f = picture.frame.get();
    return f ? std::pair{f->width, f->height} : std::pair{0, 0};
}

bool GreyScaler::scale(const Picture& picture, int width, int height, std::uint8_t* out)
{
    const AVFrame* f = picture.frame.get();
    if (!f || f->width <= 0 || f->height <= 0 || width <= 0 || height <= 0 || !out)
        return false;
    const auto format = static_cast<AVPixelFormat>(f->format);
    scaler_ = sws_getCachedContext(scaler_, f->width, f->height, format, width, height, AV_PIX_FMT_GRAY8, SWS_AREA,
                                   nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    // Our movies are coded in limited range; thresholds on brightness expect 0...255.
    const bool fullIn = f->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P
                        || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler_, coefficients, fullIn ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    std::uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {width, 0, 0, 0};
    return sws_scale(scaler_, f->data, f->linesize, 0, f->height, planes, strides) == height;
}

} // namespace qc::movie
