/*
 * Applies a view transform to the three planes of a decoded frame in turn, then averages each
 * result with a moved copy of itself once per smear entry. Intermediate planes live in buffers the
 * object owns, and the last operation writes straight into the new frame. Each call overwrites
 * those buffers, so two calls on one object must not overlap.
 */
#include "media/export/ZoomedFrames.h"

#include "image/PlaneOps.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace qc::media {

namespace {

render::SamplePlane planeOf(const AVFrame* f, int p, int log2w, int log2h)
{
    // Rounds odd sizes up, so the last row or column keeps its chroma: 1081 rows with a shift of 1
    // give 541.
    return {f->data[p], f->linesize[p], AV_CEIL_RSHIFT(f->width, log2w), AV_CEIL_RSHIFT(f->height, log2h)};
}

render::WritablePlane planeOf(AVFrame* f, int p, int log2w, int log2h)
{
    return {f->data[p], f->linesize[p], AV_CEIL_RSHIFT(f->width, log2w), AV_CEIL_RSHIFT(f->height, log2h)};
}

void copyPlane(const render::SamplePlane& from, const render::WritablePlane& to)
{
    // Goes row by row because the two strides may differ; both planes must have the same size.
    for (int y = 0; y < to.height; ++y)
        std::memcpy(to.data + static_cast<std::ptrdiff_t>(y) * to.stride, from.data + static_cast<std::ptrdiff_t>(y) * from.stride,
                    static_cast<std::size_t>(to.width));
}

} // namespace

movie::FramePtr ZoomedFrames::drawn(const AVFrame* source, const render::CursorRenderer::ZoomedScreen& zoomed)
{
    movie::FramePtr frame = frames_->blank(source);
    if (!frame)
        return nullptr;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source->format));
    for (int p = 0; p < 3; ++p) {
        const int log2w = p ? d->log2_chroma_w : 0, log2h = p ? d->log2_chroma_h : 0;
        const render::SamplePlane from = planeOf(source, p, log2w, log2h);
        const render::WritablePlane to = planeOf(frame.get(), p, log2w, log2h);
        const std::size_t bytes = static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height);
        // Each step reads the last one's plane and writes the other scratch plane; the last step
        // writes the frame.
        render::WritablePlane scratch[2];
        for (int k = 0; k < 2 && !zoomed.smear.empty(); ++k) {
            // Only ever grows, so the smaller chroma planes reuse the luma plane's memory.
            scratch_[k].resize(std::max(scratch_[k].size(), bytes));
            scratch[k] = {scratch_[k].data(), to.width, to.width, to.height};
        }
        const std::size_t steps = zoomed.smear.size();
        render::WritablePlane made = steps == 0 ? to : scratch[0];
        const render::Affine& v = zoomed.view;
        if (v.a == 1 && v.b == 0 && v.c == 0 && v.d == 1 && v.tx == 0 && v.ty == 0)
            copyPlane(from, made); // between zooms: the resample would give the same samples
        else if (!render::planes::resampled(from, render::planes::onPlaneGrid(v, log2w, log2h), made))
            return nullptr;
        for (std::size_t i = 0; i < steps; ++i) {
            // Source and destination never coincide: with three steps the view lands in scratch 0,
            // then the steps write scratch 1, scratch 0 and the frame.
            const render::WritablePlane next = i + 1 == steps ? to : scratch[(i + 1) % 2];
            const render::Affine motion = render::planes::onPlaneGrid(zoomed.smear[i], log2w, log2h);
            // A step the picture operations leave out (a move they cannot take) keeps the picture.
            if (!render::planes::averagedWithMoved(made, motion, next, static_cast<int>(i)))
                copyPlane(made, next);
            made = next;
        }
    }
    return frame;
}

} // namespace qc::media
