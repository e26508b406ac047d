// The renderer's zoom camera: built once from the renderer's pointer, caret, clicks, time map
// and canvas, then read per frame through the framing geometry.

#include "render/renderer/CursorRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qc::render {

namespace {

// The cubic in-out ease of the webcam's changes.
double ease(double u)
{
    // Written as a negated test so that NaN also lands on 0 instead of reaching the curve.
    if (!(u > 0))
        return 0;
    if (u >= 1)
        return 1;
    // The two halves mirror each other around 0.5: u = 0.25 gives 0.0625 and u = 0.75 gives
    // 0.9375.
    return u < 0.5 ? 4 * u * u * u : 1 - std::pow(2 - 2 * u, 3) / 2;
}

bool isSplit(CameraSection::Mode mode)
{
    return mode == CameraSection::Mode::split;
}

} // namespace

// How far the split is open at `t`, from 0 to 1: the current section's target, eased in from the
// previous section's, then scaled down near the ends of the footage. The binary search needs
// `sections` sorted by start. `cameraLayout` repeats the same timing for the webcam's rectangle,
// so a change to either must be made in both or the strip and the webcam drift apart.
double CursorRenderer::splitAmount(double t, const std::vector<Section>& sections, const std::optional<Span>& footage)
{
    if (sections.empty())
        return 0;
    // The last section that has started; before every start, the first one.
    auto next = std::upper_bound(sections.begin(), sections.end(), t, [](double v, const Section& s) { return v < s.start; });
    const std::size_t current = next == sections.begin() ? 0 : static_cast<std::size_t>(next - sections.begin()) - 1;
    const Section& section = sections[current];
    double value = isSplit(section.mode) ? 1 : 0;
    // The first section has nothing to ease from and a cut switches at once; both keep the plain
    // target value.
    if (current > 0 && !section.cut && t >= section.start) {
        const double previous = isSplit(sections[current - 1].mode) ? 1 : 0;
        const double following = current + 1 < sections.size() ? sections[current + 1].start : std::numeric_limits<double>::infinity();
        const double d = following - section.start;
        // A section shorter than 0.45 eases over its own length, so the change is complete when
        // the next one starts. With 0.3 between starts, 0.15 in gives u = 0.5 and the half-way
        // value. The floor of 0.01 keeps two sections with the same start from dividing by zero.
        const double length = d < 0.45 ? std::max(d, 0.01) : 0.45;
        value = previous + (value - previous) * ease((t - section.start) / length);
    }
    if (footage) {
        // The nearer end of the footage decides. Outside it `f` is negative and the ease gives 0.
        // Footage shorter than 0.9 never opens fully: 0.6 long peaks at f = 0.67, about 0.85.
        const double f = std::min((t - footage->start) / 0.45, (footage->end - t) / 0.45);
        if (f < 1)
            value *= ease(f);
    }
    return value;
}

framing::Canvas CursorRenderer::framingCanvas(double t) const
{
    framing::Canvas canvas;
    canvas.width = canvasSize_.width;
    canvas.height = canvasSize_.height;
    canvas.screen = screenRect_;
    canvas.decorated = static_cast<bool>(canvasBackdrop_);
    // The strip's height follows the easing: a canvas 1000 high with a share of 0.3, half open,
    // gives 150.
    if (splitShare_ > 0)
        canvas.splitStrip = canvasSize_.height * splitShare_ * splitAmount(t, cameraSections_, cameraFootage_);
    return canvas;
}

Affine CursorRenderer::cameraTransform(double t) const
{
    return framing::cameraTransform(camera_.state(t), framingCanvas(t));
}

// Placement comes first, then the camera, because the camera works in canvas pixels. `delta`
// shifts only the moment at which the camera is sampled. The camera may be skipped only when it is
// the identity and there is no split, since a split reframes the screen even without a zoom.
Affine CursorRenderer::screenToCanvas(double at, double delta) const
{
    if (camera_.isIdentity() && splitShare_ <= 0)
        return placement_;
    return placement_.then(cameraTransform(at + delta));
}

// Gathers the camera's inputs from members, so the time map, motion, clicks, canvas and webcam
// sections must be set before this runs. The callbacks capture `this` and are valid only while the
// renderer stays at its address.
Camera CursorRenderer::makeCamera(const RendererInputs& in) const
{
    using Style = ZoomSegment::EdgeStyle;
    Camera::Inputs inputs;
    inputs.zooms = in.zooms;
    // With a time map the camera runs on output time, so the duration has to be the output's as
    // well.
    inputs.duration = timeMap_ ? timeMap_->outputDuration() : in.duration;
    if (timeMap_) {
        inputs.toSource = [this](double output) { return motion_.toSource(output); };
        inputs.toOutput = [this](double source) { return motion_.toOutput(source); };
        // Each jump with a width becomes an interval around its output time: out 5 with half 0.2
        // gives 4.8 to 5.2.
        for (const TimeMap::CutJump& jump : timeMap_->cutJumps())
            if (jump.half > 0)
                inputs.continuousCuts.push_back({jump.out - jump.half, jump.out + jump.half});
    }
    inputs.cursor = [this](double source) { return motion_.atSource(source); };
    inputs.cursorAtOutput = [this](double output) { return motion_.atOutput(output); };
    inputs.caret = [this](double source) -> std::optional<Camera::Caret> {
        const auto state = motion_.caret(source);
        if (!state)
            return std::nullopt;
        return Camera::Caret{state->point, state->seen, state->typed};
    };
    inputs.clicks = clickTimes_;
    // Where the typed text begins: walk back along the caret's line from `seen`, no further
    // than 3 s and not past the click that came before.
    inputs.textStart = [this](PathPoint p, double t) {
        double bound = t - 3;
        const auto after = std::upper_bound(clickTimes_.begin(), clickTimes_.end(), t);
        // The last click at or before `t` limits the walk, with 0.01 of slack so that a sample
        // right at the click still counts.
        if (after != clickTimes_.begin())
            bound = std::max(bound, *(after - 1) - 0.01);
        PathPoint remembered = p;
        // The count ends the walk after 721 samples even if the time bound has not been reached.
        for (int k = 1; k <= 3 * 240 + 1; ++k) {
            const double at = t - k * Camera::dt;
            if (at < bound)
                break;
            const auto caret = motion_.caret(at);
            if (!caret || std::abs(caret->point.y - p.y) >= 0.01 || caret->point.x > p.x || caret->point.x < p.x - 0.03)
                break;
            remembered = caret->point;
        }
        return PathPoint{remembered.x - motion_.carets().maxCharWidth() * 10 / 7, remembered.y};
    };
    if (canvasBackdrop_) {
        const double w = canvasSize_.width, h = canvasSize_.height;
        const RectF screen = screenRect_;
        // On a canvas whose shape differs from the screen's, the view stays on the screen.
        if (framing::fit(w, h, screen.width, screen.height).power < 0.99)
            for (ZoomSegment& zoom : inputs.zooms)
                if (zoom.edges == Style::extend || zoom.edges == Style::mirror || zoom.edges == Style::softMirror)
                    zoom.edges = Style::stop;
        // The view's width and height as fractions of the screen's at zoom `k`. A canvas 1920 wide
        // over a screen 1600 wide gives 1.2 at scale 1, wider than the screen, and 0.6 at scale 2.
        // The height counts only the region the split strip leaves free at `t`.
        inputs.viewSpan = [this, w, h, screen](double k, double t) {
            const double region = h - h * splitShare_ * splitAmount(t, cameraSections_, cameraFootage_);
            const double f = framing::frameScale(k, w, region, screen.width, screen.height);
            return std::pair<double, double>{w / (std::max(screen.width, 1.0) * f), region / (std::max(screen.height, 1.0) * f)};
        };
    }
    return Camera(inputs);
}

// Output pixels per webcam pixel, capped at 1: a crop of 1280 by 720 shown at 320 by 180 gives
// 0.25. The larger axis wins so that neither loses detail, and unusable sizes fall back to full
// detail.
double CursorRenderer::cameraDetailAt(double t, PixelSize camera) const
{
    if (!cameraSettings_ || !(camera.width >= 1) || !(camera.height >= 1))
        return 1;
    const CameraLayout layout = cameraLayout(t, *cameraSettings_, camera, {0, 0, canvasSize_.width, canvasSize_.height});
    if (!(layout.crop.width > 0) || !(layout.crop.height > 0))
        return 1;
    const double most = std::max(layout.rect.width / layout.crop.width, layout.rect.height / layout.crop.height);
    return std::isfinite(most) && most > 0 ? std::min(most, 1.0) : 1.0;
}

} // namespace qc::render

namespace qc::render {

CameraLayout CursorRenderer::layoutFor(CameraSection::Mode mode, const CameraSettings& settings, PixelSize camera, RectF frame)
{
    switch (mode) {
    case CameraSection::Mode::picture: return CameraPlacement::picture(settings, camera, frame);
    case CameraSection::Mode::fullscreen: return CameraPlacement::fullscreen(settings, camera, frame);
    case CameraSection::Mode::split: return CameraPlacement::split(settings, camera, frame);
    case CameraSection::Mode::hidden: return CameraPlacement::hidden(settings, camera, frame);
    }
    // Reached only by a value outside the listed modes.
    return CameraPlacement::picture(settings, camera, frame);
}

CameraLayout CursorRenderer::cameraLayout(double t, const CameraSettings& settings, PixelSize camera, RectF frame) const
{
    const std::vector<Section>& sections = cameraSections_;
    if (sections.empty())
        return CameraPlacement::picture(settings, camera, frame);
    auto next = std::upper_bound(sections.begin(), sections.end(), t, [](double v, const Section& s) { return v < s.start; });
    const std::size_t current = next == sections.begin() ? 0 : static_cast<std::size_t>(next - sections.begin()) - 1;
    const Section& section = sections[current];
    CameraLayout result = layoutFor(section.mode, settings, camera, frame);
    if (current > 0 && !section.cut && t >= section.start) {
        const double following = current + 1 < sections.size() ? sections[current + 1].start : std::numeric_limits<double>::infinity();
        const double d = following - section.start;
        const double length = d < 0.45 ? std::max(d, 0.01) : 0.45;
        // Both layouts are worked out in full for the same frame, then mixed from the previous one
        // towards the current one.
        result = layoutFor(sections[current - 1].mode, settings, camera, frame).mixed(result, ease((t - section.start) / length));
    }
    if (cameraFootage_) {
        const double f = std::min((t - cameraFootage_->start) / 0.45, (cameraFootage_->end - t) / 0.45);
        // Applied after the section change, so a webcam still moving between sections also comes
        // out of, or returns to, its hidden layout.
        if (f < 1)
            result = CameraPlacement::hidden(settings, camera, frame).mixed(result, ease(f));
    }
    return result;
}

} // namespace qc::render
