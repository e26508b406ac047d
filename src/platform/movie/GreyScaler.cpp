#include "platform/movie/GreyScaler.h"

#include "platform/movie/LumaRange.h"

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
    // Our movies are coded in limited range; thresholds on brightness expect 0...255. The
    // picture is shrunk in its own range and the small grid spread afterwards: the scaler
    // spreads the range line by line at full size, which costs more than the shrinking.
    const bool fullIn = !limitedRange(*f);
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    const int range = fullIn ? 1 : 0;
    sws_setColorspaceDetails(scaler_, coefficients, range, coefficients, range, 0, 1 << 16, 1 << 16);
    std::uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {width, 0, 0, 0};
    if (sws_scale(scaler_, f->data, f->linesize, 0, f->height, planes, strides) != height)
        return false;
    if (!fullIn)
        spreadToFullRange(out, std::size_t(width) * std::size_t(height));
    return true;
}

} // namespace qc::movie
