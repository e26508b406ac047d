#include "media/export/CanvasFrames.h"

#include "image/PlaneOps.h"
#include "media/frames/PictureScalers.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qc::media {

namespace {

using render::PixelBox;
using render::RectF;

RectF rectOf(const PixelBox& b)
{
    return {double(b.x), double(b.y), double(b.width), double(b.height)};
}

PixelBox grown(const PixelBox& b, int by)
{
    return {b.x - by, b.y - by, b.width + 2 * by, b.height + 2 * by};
}

// `b` grown to even edges (whole chroma samples), then kept within `frame`.
PixelBox evenOutwards(const PixelBox& b, const PixelBox& frame)
{
    const int l = b.x & ~1, t = b.y & ~1;
    return PixelBox{l, t, ((b.right() + 1) & ~1) - l, ((b.bottom() + 1) & ~1) - t}.intersected(frame);
}

// The first sample of `box` in plane `p` of `frame`.
std::uint8_t* sampleAt(AVFrame* frame, int p, int shiftX, int shiftY, const PixelBox& box)
{
    return frame->data[p] + static_cast<std::ptrdiff_t>(box.y >> shiftY) * frame->linesize[p] + (box.x >> shiftX);
}

// Copies the samples of `box` (even edges, in `to`'s pixels) from `from`, which holds the
// pixels of `fromBox`.
void copySamples(const AVFrame* from, const PixelBox& fromBox, AVFrame* to, const PixelBox& box, int shiftX, int shiftY)
{
    for (int p = 0; p < 3; ++p) {
        const int sx = p ? shiftX : 0, sy = p ? shiftY : 0;
        const int rows = box.height >> sy, columns = box.width >> sx;
        const std::uint8_t* src = from->data[p] + static_cast<std::ptrdiff_t>((box.y - fromBox.y) >> sy) * from->linesize[p]
                                  + ((box.x - fromBox.x) >> sx);
        std::uint8_t* dst = sampleAt(to, p, sx, sy, box);
        for (int y = 0; y < rows; ++y)
            std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * to->linesize[p], src + static_cast<std::ptrdiff_t>(y) * from->linesize[p],
                        static_cast<std::size_t>(columns));
    }
}

movie::FramePtr newFrame(int width, int height, int format)
{
    movie::FramePtr f(av_frame_alloc());
    if (!f)
        return nullptr;
    f->format = format;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    return f;
}

} // namespace

bool CanvasFrames::fits(const AVFrame* source, const render::CursorRenderer& renderer, double t, int width, int height,
                        AVPixelFormat format)
{
    const auto canvas = renderer.canvasSize();
    if (source->format != format || width != std::lround(canvas.width) || height != std::lround(canvas.height) || width % 2
        || height % 2 || !BoxBlender::drawableLayout(source))
        return false;
    // Along an odd side with halved chroma, the whole picture's conversion spreads the chroma
    // samples over the one pixel more, so no part of it converts alike on its own.
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if ((source->width % 2 && d->log2_chroma_w) || (source->height % 2 && d->log2_chroma_h))
        return false;
    const auto still = renderer.stillCanvasAt(t);
    return still && still->backdrop->box() == PixelBox{0, 0, width, height}
           && (!still->mask || !still->mask->empty());
}

bool CanvasFrames::prepare(const AVFrame* source, const render::CursorRenderer& renderer,
                           const render::CursorRenderer::StillCanvas& still)
{
    if (renderer_ == &renderer && sourceWidth_ == source->width && sourceHeight_ == source->height
        && sourceFormat_ == source->format && backdrop_)
        return true;
    renderer_ = nullptr;
    strips_.clear();
    const PixelBox canvas = still.backdrop->box();
    const int format = source->format;

    // The backdrop with its shadow, once: every sample away from the screen is one of these.
    backdrop_ = newFrame(canvas.width, canvas.height, format);
    movie::ScalerPtr whole(fromBgraScaler(nullptr, canvas.width, canvas.height, canvas.width, canvas.height,
                                          static_cast<AVPixelFormat>(format)));
    if (!backdrop_ || !whole)
        return false;
    const std::uint8_t* rows[4] = {still.backdrop->pixel(0, 0), nullptr, nullptr, nullptr};
    const int strides[4] = {still.backdrop->stride(), 0, 0, 0};
    sws_scale(whole.get(), rows, strides, 0, canvas.height, backdrop_->data, backdrop_->linesize);

    // The samples the screen can change: the pixels it or its shape touches, and the chroma
    // within the conversion filter's reach of them.
    const RectF& r = still.screenRect;
    const PixelBox touched = PixelBox::covering(r).united(
        PixelBox::covering(still.placement.mapRect({0, 0, double(source->width), double(source->height)})));
    const PixelBox outer = evenOutwards(grown(touched, BoxBlender::chromaReach + 1), canvas);

    // The samples that are the screen alone: past the outline's anti-aliased pixels (whose
    // bilinear taps then all lie inside the picture) and, near the corners, past the rounding;
    // then past the chroma filter's reach of them. Along the straight edges the band is thin:
    // the inner part is a cross of three boxes, the middle rows reaching nearer the sides.
    const int reach = BoxBlender::chromaReach;
    // Canvas columns or rows from the start of the clear part, with even edges; none at the
    // canvas's edges, where there is nothing beyond to mix in.
    const auto from = [&](double edge, int end) {
        const int v = static_cast<int>(std::ceil(edge));
        return std::clamp(v <= 0 ? 0 : (v + reach + 1) & ~1, 0, end);
    };
    const auto upTo = [&](double edge, int end) {
        const int v = static_cast<int>(std::floor(edge));
        return std::clamp(v >= end ? end : (v - reach) & ~1, 0, end);
    };
    const double edge = 2, corner = still.cornerRadius + 2;
    const int lE = std::max(from(r.x + edge, canvas.width), outer.x), lC = std::max(from(r.x + corner, canvas.width), lE);
    const int rE = std::min(upTo(r.right() - edge, canvas.width), outer.right());
    const int rC = std::min(upTo(r.right() - corner, canvas.width), rE);
    const int tE = std::max(from(r.y + edge, canvas.height), outer.y), tC = std::max(from(r.y + corner, canvas.height), tE);
    const int bE = std::min(upTo(r.bottom() - edge, canvas.height), outer.bottom());
    const int bC = std::min(upTo(r.bottom() - corner, canvas.height), bE);
    const auto box = [](int l, int t, int rr, int b) { return rr > l && b > t ? PixelBox{l, t, rr - l, b - t} : PixelBox{}; };

    inner_.clear();
    std::vector<PixelBox> parts;
    if (rC > lC && bC > tC) {
        inner_ = {box(lE, tC, rE, bC), box(lC, tE, rC, tC), box(lC, bC, rC, bE)};
        // The band around them, row by row: above, beside the top box, beside the middle
        // rows, beside the bottom box, below.
        parts = {box(outer.x, outer.y, outer.right(), tE),
                 box(outer.x, tE, lC, tC), box(rC, tE, outer.right(), tC),
                 box(outer.x, tC, lE, bC), box(rE, tC, outer.right(), bC),
                 box(outer.x, bC, lC, bE), box(rC, bC, outer.right(), bE),
                 box(outer.x, bE, outer.right(), outer.bottom())};
    } else {
        parts.push_back(outer);
    }
    const PixelBox picture{0, 0, source->width, source->height};
    const render::Affine back = still.placement.inverted();
    for (const PixelBox& written : parts) {
        if (written.empty())
            continue;
        Strip s;
        s.written = written;
        s.converted = evenOutwards(grown(written, BoxBlender::margin), canvas);
        // The source pixels under the converted ones, with the bilinear taps' reach.
        s.needed = grown(PixelBox::covering(back.mapRect(rectOf(s.converted))), 2).intersected(picture);
        s.read = s.needed.empty() ? PixelBox{} : evenOutwards(grown(s.needed, BoxBlender::margin), picture);
        if (!s.read.empty()) {
            s.in.reset(toBgraScaler(nullptr, s.read.width, s.read.height, static_cast<AVPixelFormat>(format), false, false));
            if (!s.in)
                return false;
        }
        s.out.reset(fromBgraScaler(nullptr, s.converted.width, s.converted.height, s.converted.width, s.converted.height,
                                   static_cast<AVPixelFormat>(format)));
        s.yuv = newFrame(s.converted.width, s.converted.height, format);
        if (!s.out || !s.yuv)
            return false;
        strips_.push_back(std::move(s));
    }
    renderer_ = &renderer;
    sourceWidth_ = source->width;
    sourceHeight_ = source->height;
    sourceFormat_ = format;
    return true;
}

bool CanvasFrames::drawStrip(Strip& s, const AVFrame* source, const render::CursorRenderer::StillCanvas& still,
                             const render::ImageOps& ops, AVFrame* frame)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source->format));
    const int shiftX = d->log2_chroma_w, shiftY = d->log2_chroma_h;
    render::Image placed;
    if (!s.read.empty()) {
        // The source pixels this part needs, converted as the whole picture would be.
        render::Image screen = render::Image::allocate(s.read);
        if (screen.empty())
            return false;
        const std::uint8_t* from[4] = {};
        int fromStride[4] = {};
        for (int p = 0; p < 3; ++p) {
            const int sx = p ? shiftX : 0, sy = p ? shiftY : 0;
            from[p] = source->data[p] + static_cast<std::ptrdiff_t>(s.read.y >> sy) * source->linesize[p] + (s.read.x >> sx);
            fromStride[p] = source->linesize[p];
        }
        std::uint8_t* bgra[4] = {screen.mutableRow(s.read.y), nullptr, nullptr, nullptr};
        int bgraStride[4] = {screen.stride(), 0, 0, 0};
        sws_scale(s.in.get(), from, fromStride, 0, s.read.height, bgra, bgraStride);
        placed = ops.transformed(ops.cropped(screen, s.needed), still.placement, s.converted);
    }
    const render::Image backdrop = ops.cropped(*still.backdrop, s.converted);
    const render::Image drawn = ops.cropped(
        still.mask ? ops.blendWithMask(placed, backdrop, ops.cropped(*still.mask, s.converted)) : ops.over(placed, backdrop),
        s.converted);
    if (drawn.box() != s.converted)
        return false;
    const std::uint8_t* rows[4] = {drawn.pixel(s.converted.x, s.converted.y), nullptr, nullptr, nullptr};
    const int strides[4] = {drawn.stride(), 0, 0, 0};
    sws_scale(s.out.get(), rows, strides, 0, s.converted.height, s.yuv->data, s.yuv->linesize);
    copySamples(s.yuv.get(), s.converted, frame, s.written, shiftX, shiftY);
    return true;
}

movie::FramePtr CanvasFrames::drawn(const AVFrame* source, const render::CursorRenderer& renderer, double t, BoxBlender& boxes)
{
    const auto still = renderer.stillCanvasAt(t);
    if (!still || !prepare(source, renderer, *still))
        return nullptr;
    movie::FramePtr frame = boxes.copied(backdrop_.get());
    if (!frame)
        return nullptr;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source->format));
    const int shiftX = d->log2_chroma_w, shiftY = d->log2_chroma_h;

    // The screen's own samples, resampled plane by plane. Chroma samples sit at the centres of
    // the pixels they cover, so a chroma plane moves by the placement's offset shrunk with it.
    for (const PixelBox& inner : inner_) {
        if (inner.empty())
            continue;
        for (int p = 0; p < 3; ++p) {
            const int sx = p ? shiftX : 0, sy = p ? shiftY : 0;
            const render::Affine& m = still->placement;
            const render::Affine placement{m.a, 0, 0, m.d, std::ldexp(m.tx, -sx), std::ldexp(m.ty, -sy)};
            const render::SamplePlane plane{source->data[p], source->linesize[p], -((-source->width) >> sx),
                                            -((-source->height) >> sy)};
            const PixelBox box{inner.x >> sx, inner.y >> sy, inner.width >> sx, inner.height >> sy};
            // The output plane starts at the box's top-left sample.
            const render::WritablePlane out{sampleAt(frame.get(), p, sx, sy, inner), frame->linesize[p], box.width, box.height};
            render::planes::resampled(plane, placement.then(render::Affine::translate(-box.x, -box.y)), out);
        }
    }
    const render::ImageOps& ops = renderer.imageOps();
    for (Strip& s : strips_)
        if (!drawStrip(s, source, *still, ops, frame.get()))
            return nullptr;

    const render::PointerLayer::Layers layers = renderer.pointerLayersAt(t);
    if (!layers.pointer.empty() || !layers.ripples.empty()) {
        const render::Image drawnLayers[] = {layers.ripples, layers.pointer};
        if (!boxes.blend(frame.get(), drawnLayers, ops))
            return nullptr;
    }
    return frame;
}

} // namespace qc::media
