#include "media/frames/FrameDrawing.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace qc::media {

render::Image FrameDrawing::screenImage(const AVFrame* f)
{
    render::Image image = render::Image::allocate({0, 0, f->width, f->height});
    scaler_.reset(sws_getCachedContext(scaler_.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                       f->width, f->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    const bool bt601 = f->colorspace == AVCOL_SPC_BT470BG || f->colorspace == AVCOL_SPC_SMPTE170M;
    sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709),
                             f->color_range == AVCOL_RANGE_JPEG, sws_getCoefficients(SWS_CS_ITU709), 1, 0, 1 << 16,
                             1 << 16);
    std::uint8_t* dst[4] = {image.mutableRow(0), nullptr, nullptr, nullptr};
    int stride[4] = {image.stride(), 0, 0, 0};
    sws_scale(scaler_.get(), f->data, f->linesize, 0, f->height, dst, stride);
    return image;
}

render::Image FrameDrawing::draw(const render::CursorRenderer& renderer, const AVFrame* picture, double time)
{
    return renderer.render(screenImage(picture), time);
}

} // namespace qc::media
