#pragma once

#include "image/ImageOps.h"
#include "model/look/RGBAColor.h"
#include "model/screentext/HighlightScript.h"
#include "model/screentext/ImageText.h"

#include <functional>
#include <vector>

namespace qc::render {

// Draws the selection tint of a highlight performance onto the still picture: a pass being
// dragged covers its words up to the character nearest the drawn pointer, a finished pass all
// of its words, until the end of the video. A plain value that keeps no state between frames,
// so every rendering thread may share one.
struct TextHighlighter {
    ImageText text;
    std::vector<HighlightScript::Pass> passes;
    RGBAColor color;

    // The drawn pointer (fractions of the picture, top-left origin) at a recording second.
    using Cursor = std::function<PointF(double)>;

    // The picture rectangles (fractions) tinted at recording second `time`.
    std::vector<QRectF> rects(double time, const Cursor& cursor) const;
    // `frame` (the screen picture, its box the picture's extent) with the tint at `time`
    // multiplied in, so paper takes the tint and dark text stays dark. The frame itself when
    // nothing is tinted yet.
    Image apply(const ImageOps& ops, const Image& frame, double time, const Cursor& cursor) const;
};

} // namespace qc::render
