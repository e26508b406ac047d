/*
 * Turns highlight passes into tinted rectangles and multiplies them into the screen picture.
 * `rects` collects the text boxes covered at a given second, and `apply` scales them to the
 * frame's pixels, merges them into one tint image and blends that in. Both work on recording time.
 */
#include "render/highlights/TextHighlighter.h"

#include <algorithm>

namespace qc::render {

std::vector<QRectF> TextHighlighter::rects(double time, const Cursor& cursor) const
{
    std::vector<QRectF> out;
    for (const HighlightScript::Pass& pass : passes) {
        if (!(pass.down <= time))
            continue;
        std::optional<QPointF> at;
        if (time < pass.up && cursor) {
            const PointF p = cursor(time);
            at = QPointF(p.x, p.y);
        }
        const auto covered = text.selectionRects(pass.first, pass.last, at);
        out.insert(out.end(), covered.begin(), covered.end());
    }
    return out;
}

Image TextHighlighter::apply(const ImageOps& ops, const Image& frame, double time, const Cursor& cursor) const
{
    // Only the first pass is tested, so passes must be ordered by `down`; otherwise an earlier one
    // further back stays undrawn until the first begins.
    if (frame.empty() || passes.empty() || !(passes.front().down <= time))
        return frame;
    const std::vector<QRectF> covered = rects(time, cursor);
    if (covered.empty())
        return frame;
    const PixelBox& e = frame.box();
    const Color opaque{float(std::clamp(color.r, 0.0, 1.0)), float(std::clamp(color.g, 0.0, 1.0)),
                       float(std::clamp(color.b, 0.0, 1.0)), 1};
    Image tint;
    for (const QRectF& r : covered) {
        const RectF box{e.x + r.x() * e.width, e.y + r.y() * e.height, r.width() * e.width, r.height() * e.height};
        if (!(box.width > 0) || !(box.height > 0))
            continue;
        // A box 30 pixels high and 200 wide gets radius 3.6; one 100 high would get 12 and is held
        // at 6.
        const double radius = std::min({box.height * 0.12, 6.0, box.width / 2, box.height / 2});
        Image shape = ops.roundedRectangle(box, radius, opaque);
        if (shape.empty())
            shape = ops.solid(PixelBox::covering(box), opaque);
        // Shapes are joined while opaque and faded once afterwards, so overlapping boxes do not
        // tint twice.
        tint = tint.empty() ? shape : ops.over(shape, tint);
    }
    if (tint.empty())
        return frame;
    const double strength = std::clamp(color.a, 0.0, 1.0);
    if (strength < 1) {
        ColorMatrix fade;
        fade.a[3] = float(strength);
        tint = ops.colorMatrix(tint, fade);
    }
    return ops.cropped(ops.multiply(tint, frame), e);
}

} // namespace qc::render
