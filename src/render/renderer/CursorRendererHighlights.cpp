#include "render/highlights/TextHighlighter.h"
#include "render/renderer/CursorRenderer.h"

namespace qc::render {

Image CursorRenderer::highlighted(const Image& screen, double at) const
{
    // The tint grows under the pointer as drawn (the smoothed path), not under the raw samples.
    return highlighter_->apply(*ops_, screen, at, [this](double t) {
        const PathPoint p = motion_.atSource(t);
        return PointF{p.x, p.y};
    });
}

} // namespace qc::render
