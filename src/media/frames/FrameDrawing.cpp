#include "media/frames/FrameDrawing.h"

#include "media/frames/PictureScalers.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qc::media {

namespace {

// `picture` on the whole canvas, black where it does not reach.
render::Image onCanvas(render::Image picture, int width, int height)
{
    const render::PixelBox canvas{0, 0, width, height};
    if (picture.empty() || picture.box() == canvas)
        return picture;
    render::Image full = render::Image::allocate(canvas);
    if (full.empty())
        return full;
    const render::PixelBox& b = picture.box();
    const int l = std::max(0, b.x), r = std::min(width, b.right());
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = full.mutableRow(y);
        std::memset(row, 0, static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x)
            row[x * 4 + 3] = 255;
        if (y >= b.y && y < b.bottom() && r > l)
            std::memcpy(row + l * 4, picture.pixel(l, y), static_cast<std::size_t>(r - l) * 4);
    }
    return full;
}

} // namespace

render::Image FrameDrawing::toImage(movie::ScalerPtr& scaler, const AVFrame* f)
{
    render::Image image = render::Image::allocate({0, 0, f->width, f->height});
    if (image.empty())
        return image;
    scaler.reset(toBgraScaler(scaler.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format), markedBt601(f),
                              f->color_range == AVCOL_RANGE_JPEG));
    if (!scaler)
        return {};
    std::uint8_t* dst[4] = {image.mutableRow(0), nullptr, nullptr, nullptr};
    int stride[4] = {image.stride(), 0, 0, 0};
    sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, dst, stride);
    return image;
}

render::Image FrameDrawing::draw(const render::CursorRenderer& renderer, const FramePictures& pictures, double time)
{
    const render::Image screen = toImage(screen_, pictures.screen.frame.get());
    if (screen.empty())
        return {};
    render::Image camera, otherShot;
    if (pictures.camera && pictures.camera->frame)
        camera = toImage(camera_, pictures.camera->frame.get());
    if (pictures.otherShot && pictures.otherShot->frame)
        otherShot = toImage(otherShot_, pictures.otherShot->frame.get());
    const render::Image drawn = renderer.render(screen, time, camera.empty() ? nullptr : &camera,
                                                otherShot.empty() ? nullptr : &otherShot);
    return onCanvas(drawn, static_cast<int>(std::lround(renderer.canvasSize().width)),
                    static_cast<int>(std::lround(renderer.canvasSize().height)));
}

render::Image FrameDrawing::fitted(const render::Image& frame, int width, int height)
{
    const render::PixelBox& b = frame.box();
    if (frame.empty() || width <= 0 || height <= 0 || (b.width <= width && b.height <= height))
        return frame;
    const double scale = std::min(double(width) / b.width, double(height) / b.height);
    const int w = std::max(1, static_cast<int>(std::lround(b.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(b.height * scale)));
    fit_.reset(sws_getCachedContext(fit_.release(), b.width, b.height, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_BGRA, SWS_AREA,
                                    nullptr, nullptr, nullptr));
    render::Image out = render::Image::allocate({0, 0, w, h});
    if (!fit_ || out.empty())
        return frame;
    const std::uint8_t* src[4] = {frame.pixel(b.x, b.y), nullptr, nullptr, nullptr};
    const int srcStride[4] = {frame.stride(), 0, 0, 0};
    std::uint8_t* dst[4] = {out.mutableRow(0), nullptr, nullptr, nullptr};
    const int dstStride[4] = {out.stride(), 0, 0, 0};
    sws_scale(fit_.get(), src, srcStride, 0, b.height, dst, dstStride);
    return out;
}

} // namespace qc::media
