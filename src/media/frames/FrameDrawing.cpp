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

render::Image FrameDrawing::toImage(const AVFrame* f, int width, int height, int threads)
{
    render::Image image = render::Image::allocate({0, 0, width, height});
    if (image.empty())
        return image;
    const bool bt601 = markedBt601(f), fullRange = f->color_range == AVCOL_RANGE_JPEG;
    const auto format = static_cast<AVPixelFormat>(f->format);
    const bool smaller = width != f->width || height != f->height;
    // Only shrinking is worth threads: a conversion at the same size, or of the picture once
    // shrunk, has no filter and gains less from them than their waking costs on a busy machine.
    if (!smaller)
        threads = 1;
    const auto same = [&](const Converter& c) {
        return c.fromWidth == f->width && c.fromHeight == f->height && c.format == f->format && c.bt601 == bt601 &&
               c.fullRange == fullRange && c.width == width && c.height == height && c.threads == threads;
    };
    auto found = std::find_if(converters_.begin(), converters_.end(), same);
    if (found == converters_.end()) {
        // Enough for the screen, the webcam and a zoom's few sizes in turn.
        constexpr std::size_t kKept = 6;
        if (converters_.size() >= kKept)
            converters_.erase(converters_.begin());
        Converter made{f->width, f->height, f->format, bt601, fullRange, width, height, threads, nullptr, nullptr, nullptr};
        // Shrunk in the picture's own layout first, then converted at the smaller size: both
        // steps have FFmpeg's fast paths, where shrinking and converting in one pass has not.
        if (smaller && sws_isSupportedOutput(format)) {
            made.shrink.reset(shrinkScaler(nullptr, f->width, f->height, format, width, height, threads));
            made.small.reset(av_frame_alloc());
            if (made.shrink && made.small) {
                made.small->format = f->format;
                made.small->width = width;
                made.small->height = height;
                if (av_frame_get_buffer(made.small.get(), 0) < 0)
                    made.shrink.reset();
            }
            if (made.shrink)
                made.scaler.reset(toBgraScaler(nullptr, width, height, format, bt601, fullRange, width, height));
        }
        if (!made.scaler) {
            made.shrink.reset();
            made.scaler.reset(
                toBgraScaler(nullptr, f->width, f->height, format, bt601, fullRange, width, height, threads));
        }
        if (!made.scaler)
            return {};
        converters_.push_back(std::move(made));
        found = converters_.end() - 1;
    } else if (found + 1 != converters_.end()) {
        std::rotate(found, found + 1, converters_.end());
        found = converters_.end() - 1;
    }
    const AVFrame* from = f;
    if (found->shrink) {
        if (!convertPicture(found->shrink.get(), f, found->small.get()))
            return {};
        from = found->small.get();
    }
    // The image's rows as a frame the conversion writes into; the image keeps the pixels.
    movie::FramePtr out(av_frame_alloc());
    if (!out)
        return {};
    out->format = AV_PIX_FMT_BGRA;
    out->width = width;
    out->height = height;
    out->data[0] = image.mutableRow(0);
    out->linesize[0] = image.stride();
    out->buf[0] = av_buffer_create(out->data[0], static_cast<std::size_t>(image.stride()) * height,
                                   [](void*, std::uint8_t*) {}, nullptr, 0);
    if (!out->buf[0] || !convertPicture(found->scaler.get(), from, out.get()))
        return {};
    return image;
}

render::Image FrameDrawing::screenImage(const AVFrame* picture)
{
    return toImage(picture, picture->width, picture->height, 1);
}

namespace {

// A share of a picture's size rounded up to a sixteenth.
double sixteenths(double share)
{
    return std::clamp(std::ceil(share * 16 - 1e-9) / 16, 1.0 / 16, 1.0);
}

} // namespace

double FrameDrawing::screenShare(const render::CursorRenderer& renderer, double time)
{
    if (!(renderer.outputScale() < 1))
        return 1;
    const double detail = renderer.screenDetailAt(time);
    // Placed without a zoom, the picture comes at the size it is placed at.
    if (detail <= renderer.placementScale() * (1 + 1e-9))
        return detail;
    return sixteenths(detail);
}

render::Image FrameDrawing::shrunk(const AVFrame* f, double share, int threads)
{
    if (!(share < 1))
        return toImage(f, f->width, f->height, threads);
    return toImage(f, std::max(1, int(std::lround(f->width * share))), std::max(1, int(std::lround(f->height * share))),
                   threads);
}

render::Image FrameDrawing::draw(const render::CursorRenderer& renderer, const FramePictures& pictures, double time,
                                 Wanted wanted)
{
    const int threads = wanted == Wanted::alone ? conversionThreads() : 1;
    const double share = screenShare(renderer, time);
    const render::Image screen = shrunk(pictures.screen.frame.get(), share, threads);
    if (screen.empty())
        return {};
    render::Image camera, otherShot;
    if (pictures.camera && pictures.camera->frame) {
        const AVFrame* f = pictures.camera->frame.get();
        const double cameraShare =
            renderer.outputScale() < 1 ? sixteenths(renderer.cameraDetailAt(time, {double(f->width), double(f->height)})) : 1;
        camera = shrunk(f, cameraShare, threads);
    }
    // The other shot of a transition comes at the screen picture's size.
    if (pictures.otherShot && pictures.otherShot->frame)
        otherShot = shrunk(pictures.otherShot->frame.get(), share, threads);
    const render::Image drawn = renderer.render(screen, time, camera.empty() ? nullptr : &camera,
                                                otherShot.empty() ? nullptr : &otherShot);
    return onCanvas(drawn, static_cast<int>(std::lround(renderer.canvasSize().width)),
                    static_cast<int>(std::lround(renderer.canvasSize().height)));
}

} // namespace qc::media
