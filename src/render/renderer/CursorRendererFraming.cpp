// The renderer's zoom framing: the screen placed on the canvas and magnified by the zoom camera
// in one resample, the edge fills where the view runs past the picture, and the zoom motion
// blur.

#include "render/renderer/CursorRenderer.h"
#include "render/renderer/CanvasBox.h"
#include "render/renderer/EdgeFill.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qc::render {

namespace {

using Style = ZoomSegment::EdgeStyle;

// Distinct trims beyond this many share the nearest plate.
constexpr std::size_t kMostBackdropPlates = 3;

RectF rectOf(const PixelBox& b)
{
    return {double(b.x), double(b.y), double(b.width), double(b.height)};
}

// The whole pixels nearest to a rectangle's edges.
PixelBox roundedBox(const RectF& r)
{
    const long l = std::lround(r.x), t = std::lround(r.y), rr = std::lround(r.right()), b = std::lround(r.bottom());
    return rr > l && b > t ? PixelBox{int(l), int(t), int(rr - l), int(b - t)} : PixelBox{};
}

PixelBox inset(const PixelBox& b, int by)
{
    return {b.x + by, b.y + by, b.width - 2 * by, b.height - 2 * by};
}

bool inside(const RectF& inner, const PixelBox& outer)
{
    const double slack = 1e-6;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.right() <= outer.right() + slack &&
           inner.bottom() <= outer.bottom() + slack;
}

// Whether a rectangle with corners of `radius` covers all of `box`.
bool coversWithCorners(const RectF& r, double radius, const PixelBox& box)
{
    if (!(box.x >= r.x && box.y >= r.y && box.right() <= r.right() && box.bottom() <= r.bottom()))
        return false;
    const bool nearLeft = box.x < r.x + radius, nearRight = box.right() > r.right() - radius;
    const bool nearTop = box.y < r.y + radius, nearBottom = box.bottom() > r.bottom() - radius;
    return !((nearLeft || nearRight) && (nearTop || nearBottom));
}

// The screen-point trim of a zoom in canvas pixels.
double trimPixels(double trim, double placementScale, double videoWidth, double screenWidth)
{
    const double points = screenWidth > 1 ? screenWidth : 1;
    const double pixels = placementScale * videoWidth * trim / points;
    return std::isfinite(pixels) ? pixels : 0;
}

} // namespace

Image CursorRenderer::unzoomed(const Image& screen, const Affine& toCanvas) const
{
    const Image placedScreen = placed(screen, toCanvas);
    if (!canvasBackdrop_)
        return placedScreen;
    if (screenMask_)
        return ops_->blendWithMask(placedScreen, *canvasBackdrop_, *screenMask_);
    return ops_->over(placedScreen, *canvasBackdrop_);
}

Image CursorRenderer::magnified(const Image& screen, const Affine& toCanvas, const Affine& view) const
{
    const PixelBox canvas = boxOf(canvasSize_);
    if (!canvasBackdrop_)
        return ops_->transformed(screen, toCanvas.then(view), canvas);
    const Image shown = ops_->transformed(screen, toCanvas.then(view), canvas);
    // Zoomed well in, the screen covers the whole frame and the backdrop is not seen.
    if (coversWithCorners(view.mapRect(screenRect_), screenMask_ ? cornerRadius_ * std::abs(view.a) + 1 : 0, canvas))
        return shown;
    const Image backdrop = ops_->transformed(*canvasBackdrop_, view, canvas);
    if (screenMask_)
        return ops_->blendWithMask(shown, backdrop, ops_->transformed(*screenMask_, view, canvas));
    return ops_->over(shown, backdrop);
}

Image CursorRenderer::framedThrough(const Image& screen, const Affine& toCanvas, const Camera::State& state,
                                    const Affine& view) const
{
    const PixelBox canvas = boxOf(canvasSize_);
    if (!view.invertible() || !toCanvas.invertible())
        return unzoomed(screen, toCanvas);
    // The picture the camera magnifies: the screen picture alone on a plain canvas, the whole
    // canvas otherwise; how it reaches the output; and the part of it the view sees. The edge
    // fills are worked out in its own pixels.
    const PixelBox extent = canvasBackdrop_ ? canvas : PixelBox{0, 0, screen.box().width, screen.box().height};
    const Affine through = canvasBackdrop_ ? view : toCanvas.then(view);
    const RectF seen = through.inverted().mapRect(rectOf(canvas));
    // The picture's pixels per video pixel.
    const double detail = canvasBackdrop_ ? placementScale_ : extent.width / std::max(videoSize_.width, 1.0);
    const double trim = trimPixels(state.edgeTrim, detail, videoSize_.width, track_->screenWidth);
    const bool plateBackdrop = state.edges == Style::backdrop && !canvasBackdrop_ && !backdropPlates_.empty();

    if (plateBackdrop) {
        // The plates and their trims are in video pixels.
        const double videoTrim = trimPixels(state.edgeTrim, 1, videoSize_.width, track_->screenWidth);
        const auto plate = std::min_element(backdropPlates_.begin(), backdropPlates_.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.trim - videoTrim) < std::abs(b.trim - videoTrim);
        });
        // The rounded corners show once the view comes near them.
        const int corner = static_cast<int>(
            std::ceil(detail * std::max(plate->trim, 10.0 * videoSize_.width / std::max(track_->screenWidth, 1.0))));
        if (!inside(seen, inset(extent, corner))) {
            const double up = 1 / backdropPlateScale(boxOf(videoSize_));
            const Image back = ops_->transformed(plate->plate, Affine::scale(up, up).then(placement_).then(view), canvas);
            // The screen's edge pixels repeat under the shape's anti-aliased outline.
            const Image edged = ops_->clamped(screen, inset(extent, -2));
            return ops_->blendWithMask(magnified(edged, toCanvas, view), back,
                                       ops_->transformed(plate->shape, placement_.then(view), canvas));
        }
        return magnified(screen, toCanvas, view);
    }

    // Bilinear taps reach half a pixel past what is seen: within a pixel of the edge the fill
    // shows.
    const bool repeatsEdges = state.edges == Style::stop || state.edges == Style::backdrop;
    const PixelBox inner = repeatsEdges ? extent : untrimmedBox(extent, state.edges, trim);
    if (inside(seen, inset(inner, 1)))
        return magnified(screen, toCanvas, view);

    // The view runs past the picture: the fill behind it, only where seen.
    const Image source = canvasBackdrop_ ? unzoomed(screen, toCanvas) : screen;
    const PixelBox around = inset(PixelBox::covering(seen), -2).intersected(
        {extent.x - 2 * extent.width, extent.y - 2 * extent.height, 5 * extent.width, 5 * extent.height});
    // Edge pixels repeated outwards: one resample of the seen part, clamped.
    if (repeatsEdges)
        return ops_->transformed(ops_->clamped(source, around), through, canvas);
    const Image fill = edgeFill(*ops_, source, inner, state.edges, around);
    if (!canvasBackdrop_) {
        // The screen and its fill laid together where seen, then magnified: one resample.
        const Image whole = state.edges == Style::mirror ? fill : ops_->over(ops_->cropped(screen, inner), fill);
        return ops_->transformed(whole, through, canvas);
    }
    // On a canvas the screen keeps its single resample from the recording: the magnified
    // canvas over the magnified fill.
    const Image filled = ops_->transformed(fill, view, canvas);
    return ops_->over(ops_->cropped(magnified(screen, toCanvas, view), roundedBox(view.mapRect(rectOf(inner)))), filled);
}

double CursorRenderer::magnificationAt(double t) const
{
    const Affine m = camera_.isIdentity() && splitShare_ <= 0 ? placement_ : placement_.then(cameraTransform(t));
    return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
}

double CursorRenderer::screenDetailAt(double t) const
{
    if (highlighter_)
        return 1;
    double most = magnificationAt(t);
    if (!camera_.isIdentity() || splitShare_ > 0) {
        // The zoom smear samples the camera over the whole exposure.
        const double h = settings_.motionBlur ? qc::exposure(settings_.shutterAngle) * frameDuration_ / 2 : 0;
        if (h > 0)
            most = std::max({most, magnificationAt(t - h), magnificationAt(t + h)});
    }
    // Each shot of a transition holds the zoom of its end of the window.
    if (const pointer::CutJump* jump = transitionAt(t))
        most = std::max({most, magnificationAt(jump->out - jump->half), magnificationAt(jump->out + jump->half)});
    return std::isfinite(most) && most > 0 ? std::min(most, 1.0) : 1.0;
}

std::optional<CursorRenderer::ZoomSmear> CursorRenderer::zoomSmearAt(double t) const
{
    const double exposure = settings_.motionBlur ? qc::exposure(settings_.shutterAngle) * frameDuration_ : 0;
    if (!(exposure > 0))
        return std::nullopt;
    const double h = exposure / 2;
    const Affine from = cameraTransform(t - h), to = cameraTransform(t + h);
    const int passes = framing::blurPasses(framing::cameraTravel(from, to, framingCanvas(t)), preview_);
    if (passes <= 0 || !from.invertible())
        return std::nullopt;
    // 2^passes copies spread evenly over the camera's motion during the exposure, made by
    // averaging the picture with itself moved by 1, 2, 4, ... steps.
    ZoomSmear smear{from, {}};
    const Affine motion = from.inverted().then(to);
    const double a = motion.a;
    const double steps = std::ldexp(1.0, passes) - 1;
    for (int i = 0; i < passes; ++i) {
        const double k = std::ldexp(1.0, i) / steps;
        Affine partial = Affine::translate(k * motion.tx, k * motion.ty);
        if (std::abs(a - 1) > 1e-6) {
            const double ak = std::pow(a, k), cx = motion.tx / (1 - a), cy = motion.ty / (1 - a);
            partial = {ak, 0, 0, ak, cx * (1 - ak), cy * (1 - ak)};
        }
        smear.steps.push_back(partial);
    }
    return smear;
}

Image CursorRenderer::framedBackground(const Image& shot, double at, double delta) const
{
    // The highlight tint lies on the picture itself, so it is placed and zoomed with it.
    const Image screen = highlighter_ ? highlighted(shot, at) : shot;
    const Affine toCanvas = pictureToCanvas(screen);
    if (camera_.isIdentity() && splitShare_ <= 0)
        return unzoomed(screen, toCanvas);
    const PixelBox canvas = boxOf(canvasSize_);
    const double t = at + delta;
    const Camera::State state = camera_.state(t);
    if (const auto smear = zoomSmearAt(t)) {
        Image result = framedThrough(screen, toCanvas, state, smear->from);
        for (std::size_t i = 0; i < smear->steps.size(); ++i)
            result = ops_->averagedWithMoved(result, smear->steps[i], canvas, static_cast<int>(i));
        return result;
    }
    return framedThrough(screen, toCanvas, state, cameraTransform(t));
}

bool CursorRenderer::framesScreenAlone(const Camera::State& state, const Affine& view) const
{
    // The same choices as `framedThrough` makes without a canvas, keeping only those that end in
    // one resample of the screen.
    if (canvasBackdrop_ || !view.invertible() || !view.isAxisAligned())
        return false;
    const PixelBox extent = boxOf(videoSize_);
    const RectF seen = view.inverted().mapRect(rectOf(boxOf(canvasSize_)));
    const double trim = trimPixels(state.edgeTrim, placementScale_, videoSize_.width, track_->screenWidth);
    if (state.edges == Style::backdrop && !backdropPlates_.empty()) {
        const auto plate = std::min_element(backdropPlates_.begin(), backdropPlates_.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.trim - trim) < std::abs(b.trim - trim);
        });
        const int corner = static_cast<int>(std::ceil(std::max(plate->trim, 10.0 * videoSize_.width / std::max(track_->screenWidth, 1.0))));
        return inside(seen, inset(extent, corner));
    }
    const bool repeatsEdges = state.edges == Style::stop || state.edges == Style::backdrop;
    return repeatsEdges || inside(seen, inset(untrimmedBox(extent, state.edges, trim), 1));
}

void CursorRenderer::makeBackdropPlates(const std::vector<ZoomSegment>& zooms)
{
    std::set<double> trims;
    for (const ZoomSegment& zoom : zooms)
        if (zoom.edges == Style::backdrop)
            trims.insert(trimPixels(std::isfinite(zoom.edgeTrim) ? std::max(zoom.edgeTrim, 0.0) : 0.0, placementScale_,
                                    videoSize_.width, track_->screenWidth));
    const double pixelsPerPoint = videoSize_.width / std::max(track_->screenWidth, 1.0);
    const PixelBox extent = boxOf(videoSize_);
    for (double trim : trims) {
        if (backdropPlates_.size() == kMostBackdropPlates || extent.empty())
            break;
        const double radius = std::max(trim, 10 * pixelsPerPoint);
        backdropPlates_.push_back({trim, backdropPlate(*ops_, canvasSettings_, extent, radius, pixelsPerPoint, backdropPlateScale(extent)),
                                   ops_->roundedRectangle(rectOf(extent), radius, {1, 1, 1, 1})});
    }
}

} // namespace qc::render
