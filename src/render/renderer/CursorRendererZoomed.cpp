// Whether a frame is the zoomed screen with only the pointer over it, and the zoom's resample
// and smear steps when it is: the export then draws such frames on the decoded planes.

#include "render/renderer/CursorRenderer.h"

#include <cmath>

namespace qc::render {

std::optional<CursorRenderer::ZoomedScreen> CursorRenderer::zoomedScreenAt(double t) const
{
    if (canvasBackdrop_ || !placement_.isIdentity() || screenMask_ || camera_.isIdentity() || drawsMoreThanScreenAt(t))
        return std::nullopt;
    // The camera's time as `render` reaches it: source time and the offset back to output time,
    // added again.
    const double at = toSource(t);
    const double when = at + (t - at);
    const Camera::State state = camera_.state(when);
    ZoomedScreen zoomed;
    if (auto smear = zoomSmearAt(when)) {
        zoomed.view = smear->from;
        zoomed.smear = std::move(smear->steps);
    } else {
        zoomed.view = cameraTransform(when);
    }
    const Affine& v = zoomed.view;
    const bool finite = std::isfinite(v.a) && std::isfinite(v.d) && std::isfinite(v.tx) && std::isfinite(v.ty);
    if (!finite || !framesScreenAlone(state, v))
        return std::nullopt;
    return zoomed;
}

} // namespace qc::render
