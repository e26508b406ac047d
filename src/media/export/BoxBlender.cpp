#include "media/export/BoxBlender.h"

#include "media/frames/PictureScalers.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>
#include <string_view>

namespace qc::media {

namespace {

using render::PixelBox;

// Boxes are converted from columns at multiples of 32: the chroma rows then start on 16 bytes,
// where FFmpeg's vector code reads at full speed, and a moving pointer's boxes take few sizes.
constexpr int columnStep = 32;
// Converted boxes grow in steps of 16 rows, again so that their sizes repeat.
constexpr int rowStep = 16;

int roundedDown(int v, int step)
{
    return v / step * step;
}

int roundedUp(int v, int step)
{
    return (v + step - 1) / step * step;
}

// `box` grown to even edges, so that it holds whole chroma samples, within the frame (whose
// sides are even).
PixelBox onChromaGrid(const PixelBox& box)
{
    const int l = box.x & ~1, t = box.y & ~1;
    return {l, t, ((box.right() + 1) & ~1) - l, ((box.bottom() + 1) & ~1) - t};
}

// The pixels converted to draw on `written`: it, the margin around it, then rounded out to the
// steps above, all within the frame. Where the frame's edge cuts the margin off, the filters
// meet the same edge as in the whole frame.
PixelBox convertedAround(const PixelBox& written, int width, int height)
{
    const int l = roundedDown(std::max(0, written.x - BoxBlender::margin), columnStep);
    const int r = std::min(width, roundedUp(written.right() + BoxBlender::margin, columnStep));
    int t = std::max(0, written.y - BoxBlender::margin);
    int b = std::min(height, written.bottom() + BoxBlender::margin);
    const int rows = roundedUp(b - t, rowStep);
    if (rows >= height) {
        t = 0;
        b = height;
    } else if (t + rows <= height) {
        b = t + rows;
    } else {
        b = height;
        t = height - rows;
    }
    return {l, t, r - l, b - t};
}

} // namespace

bool BoxBlender::fits(const AVFrame* frame)
{
    return frame->width % 2 == 0 && frame->height % 2 == 0 && drawableLayout(frame);
}

bool BoxBlender::drawableLayout(const AVFrame* frame)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    if (!d || frame->width <= 0 || frame->height <= 0)
        return false;
    const auto unwanted = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL
                          | AV_PIX_FMT_FLAG_BITSTREAM;
    if (!(d->flags & AV_PIX_FMT_FLAG_PLANAR) || (d->flags & unwanted) || d->nb_components != 3 || d->log2_chroma_w > 1
        || d->log2_chroma_h > 1)
        return false;
    for (int c = 0; c < 3; ++c)
        if (d->comp[c].depth != 8 || d->comp[c].plane != c || d->comp[c].step != 1)
            return false;
    // The old full-range layouts ("yuvj…") say their range by name alone.
    if (std::string_view(d->name).starts_with("yuvj"))
        return false;
    return !markedBt601(frame) && frame->color_range != AVCOL_RANGE_JPEG;
}

BoxBlender::Scalers* BoxBlender::scalersFor(int width, int height, int format)
{
    ++clock_;
    for (Scalers& s : kept_)
        if (s.width == width && s.height == height && s.format == format) {
            s.used = clock_;
            return &s;
        }
    // A pointer's boxes take a handful of sizes; the least recently used set makes room.
    constexpr std::size_t kept = 8;
    Scalers* s = nullptr;
    if (kept_.size() < kept) {
        s = &kept_.emplace_back();
    } else {
        s = &*std::min_element(kept_.begin(), kept_.end(), [](const Scalers& a, const Scalers& b) { return a.used < b.used; });
        *s = Scalers();
    }
    const auto layout = static_cast<AVPixelFormat>(format);
    s->in.reset(toBgraScaler(nullptr, width, height, layout, false, false));
    s->out.reset(fromBgraScaler(nullptr, width, height, width, height, layout));
    s->yuv.reset(av_frame_alloc());
    if (!s->in || !s->out || !s->yuv)
        return nullptr;
    s->yuv->format = format;
    s->yuv->width = width;
    s->yuv->height = height;
    if (av_frame_get_buffer(s->yuv.get(), 0) < 0)
        return nullptr;
    s->width = width;
    s->height = height;
    s->format = format;
    s->used = clock_;
    return s;
}

bool BoxBlender::blendBox(AVFrame* frame, const PixelBox& written, const render::Image& layer, const render::ImageOps& ops)
{
    const PixelBox c = convertedAround(written, frame->width, frame->height);
    Scalers* s = scalersFor(c.width, c.height, frame->format);
    if (!s)
        return false;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const int shiftX[3] = {0, d->log2_chroma_w, d->log2_chroma_w};
    const int shiftY[3] = {0, d->log2_chroma_h, d->log2_chroma_h};

    render::Image screen = render::Image::allocate(c);
    if (screen.empty())
        return false;
    const std::uint8_t* from[4] = {};
    int fromStride[4] = {};
    for (int p = 0; p < 3; ++p) {
        from[p] = frame->data[p] + static_cast<std::ptrdiff_t>(c.y >> shiftY[p]) * frame->linesize[p] + (c.x >> shiftX[p]);
        fromStride[p] = frame->linesize[p];
    }
    std::uint8_t* bgra[4] = {screen.mutableRow(c.y), nullptr, nullptr, nullptr};
    int bgraStride[4] = {screen.stride(), 0, 0, 0};
    sws_scale(s->in.get(), from, fromStride, 0, c.height, bgra, bgraStride);

    const render::Image blended = ops.over(layer, screen);
    const std::uint8_t* drawnRows[4] = {blended.pixel(c.x, c.y), nullptr, nullptr, nullptr};
    const int drawnStride[4] = {blended.stride(), 0, 0, 0};
    sws_scale(s->out.get(), drawnRows, drawnStride, 0, c.height, s->yuv->data, s->yuv->linesize);

    // Only the samples the drawing changes go back: a luma sample under a pixel the layer draws
    // on, a chroma sample whose filter reaches such a pixel. Every other sample keeps its decoded
    // value rather than the one that went through BGRA and back, which is not quite the same
    // where the colour changes sharply. The margin was there for the filters only.
    const int w = written.width, h = written.height;
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(w) * h, 0), near(drawn.size(), 0), chroma(drawn.size(), 0);
    const PixelBox& lb = layer.box();
    for (int y = std::max(lb.y, written.y); y < std::min(lb.bottom(), written.bottom()); ++y)
        for (int x = std::max(lb.x, written.x); x < std::min(lb.right(), written.right()); ++x)
            drawn[static_cast<std::size_t>(y - written.y) * w + (x - written.x)] = layer.pixel(x, y)[3] != 0;
    // Drawn pixels spread by the chroma filter's reach, along rows and then along columns.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = std::max(0, x - chromaReach); k <= std::min(w - 1, x + chromaReach); ++k)
                if (drawn[static_cast<std::size_t>(y) * w + k]) {
                    near[static_cast<std::size_t>(y) * w + x] = 1;
                    break;
                }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = std::max(0, y - chromaReach); k <= std::min(h - 1, y + chromaReach); ++k)
                if (near[static_cast<std::size_t>(k) * w + x]) {
                    chroma[static_cast<std::size_t>(y) * w + x] = 1;
                    break;
                }
    for (int p = 0; p < 3; ++p) {
        const int sx = shiftX[p], sy = shiftY[p];
        const std::vector<std::uint8_t>& mask = p ? chroma : drawn;
        const int top = c.y >> sy, left = c.x >> sx;
        for (int y = written.y >> sy; y < written.bottom() >> sy; ++y) {
            std::uint8_t* to = frame->data[p] + static_cast<std::ptrdiff_t>(y) * frame->linesize[p];
            const std::uint8_t* made = s->yuv->data[p] + static_cast<std::ptrdiff_t>(y - top) * s->yuv->linesize[p];
            for (int x = written.x >> sx; x < written.right() >> sx; ++x) {
                bool changed = false;
                for (int dy = 0; dy < 1 << sy && !changed; ++dy)
                    for (int dx = 0; dx < 1 << sx && !changed; ++dx)
                        changed = mask[static_cast<std::size_t>((y << sy) + dy - written.y) * w + ((x << sx) + dx - written.x)];
                if (changed)
                    to[x] = made[x - left];
            }
        }
    }
    return true;
}

movie::FramePtr BoxBlender::copied(const AVFrame* frame)
{
    return frames_->copied(frame);
}

bool BoxBlender::blend(AVFrame* frame, std::span<const render::Image> layers, const render::ImageOps& ops)
{
    const PixelBox whole{0, 0, frame->width, frame->height};
    struct Group {
        PixelBox written;
        render::Image layer;
    };
    std::vector<Group> groups;
    for (const render::Image& layer : layers) {
        if (layer.empty())
            continue;
        const PixelBox inside = layer.box().intersected(whole);
        if (inside.empty())
            continue;
        // The chroma samples within the filter's reach of the drawing change with it.
        const PixelBox grown{inside.x - chromaReach, inside.y - chromaReach, inside.width + 2 * chromaReach,
                             inside.height + 2 * chromaReach};
        groups.push_back({onChromaGrid(grown.intersected(whole)), inside == layer.box() ? layer : ops.cropped(layer, inside)});
    }
    // Two boxes whose converted pixels meet are drawn as one, their layers composited together
    // first as in a whole drawn frame: otherwise the second would read pixels the first wrote.
    // Apart, each reads only pixels no other layer touches, so drawing them one by one is the same.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < groups.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < groups.size() && !merged; ++j) {
                const PixelBox a = convertedAround(groups[i].written, whole.width, whole.height);
                const PixelBox b = convertedAround(groups[j].written, whole.width, whole.height);
                if (a.intersected(b).empty())
                    continue;
                groups[i].written = groups[i].written.united(groups[j].written);
                groups[i].layer = ops.over(groups[j].layer, groups[i].layer);
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    for (const Group& g : groups)
        if (!blendBox(frame, g.written, g.layer, ops))
            return false;
    return true;
}

} // namespace qc::media
