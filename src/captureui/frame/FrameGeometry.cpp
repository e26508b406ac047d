/*
 * Turns a global target rectangle into the line one screen draws, shifted so that the screen's top
 * left corner is the origin.
 */
#include "captureui/frame/FrameGeometry.h"

namespace qc::frame {

std::optional<FramePaint> framePaint(const QRectF& target, const QRectF& screen, FrameStyle style, bool dim)
{
    const QRectF bounds(0, 0, screen.width(), screen.height());
    const QRectF r = target.translated(-screen.topLeft());
    const double half = kLineWidth / 2;
    FramePaint paint;
    if (style == FrameStyle::inside) {
        if (!r.intersects(bounds))
            return std::nullopt;
        // Half the line inwards, so its full width stays visible.
        paint.stroke = r.intersected(bounds).adjusted(half, half, -half, -half);
        return paint;
    }
    if (!r.adjusted(-kLineWidth, -kLineWidth, kLineWidth, kLineWidth).intersects(bounds))
        return std::nullopt;
    if (dim)
        paint.hole = r;
    // A target at (100, 100) sized 200 by 100 gives a stroke at (98.5, 98.5) sized 203 by 103,
    // whose inner edge just meets the target.
    paint.stroke = r.adjusted(-half, -half, half, half);
    return paint;
}

} // namespace qc::frame
