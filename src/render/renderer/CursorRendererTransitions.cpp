// The renderer's picture transitions at joints: the two shots sliding past each other, and
// the two shots as floating cards that shrink, travel and swap like an app switcher.

#include "render/renderer/CursorRenderer.h"
#include "render/renderer/CanvasBox.h"

#include "render/canvas/CanvasBackground.h"

#include <algorithm>
#include <cmath>

namespace qc::render {

namespace {

// A soft shadow of a rounded rectangle: blurred at a quarter of the size, where a blur this
// wide loses nothing, and scaled back up in the same resample that moves it.
Image softShadow(const ImageOps& ops, const RectF& rect, double radius, double alpha, double sigma, double drop, PixelBox within)
{
    const double q = sigma > 8 ? 0.25 : 1;
    const RectF small{rect.x * q, rect.y * q, rect.width * q, rect.height * q};
    const Image shape = ops.roundedRectangle(small, radius * q, {0, 0, 0, float(alpha)});
    return ops.transformed(ops.gaussian(shape, sigma * q), Affine::scale(1 / q, 1 / q).then(Affine::translate(0, drop)), within);
}

} // namespace

const pointer::CutJump* CursorRenderer::transitionAt(double t) const
{
    for (const pointer::CutJump& jump : motion_.cuts().jumps())
        if (jump.slide != 0 && jump.half > 0 && std::abs(t - jump.out) < jump.half)
            return &jump;
    return nullptr;
}

Image CursorRenderer::transitionShot(const Image& frame, double at, double output) const
{
    return ops_->cropped(framedBackground(frame, at, output - at), boxOf(canvasSize_));
}

double CursorRenderer::transitionExposure(const pointer::CutJump& jump) const
{
    if (!settings_.motionBlur)
        return 0;
    const double exposure = qc::exposure(settings_.shutterAngle) * frameDuration_;
    // Half the exposure in units of the transition's progress.
    return exposure > 0 ? exposure / (2 * jump.half) * 0.5 : 0;
}

Image CursorRenderer::transitionBlur(const Image& picture, double length, double least, double spread, double angle) const
{
    if (!(length > least))
        return picture;
    return ops_->directionalBlur(picture, spread, angle, boxOf(canvasSize_));
}

Image CursorRenderer::slideFrame(const Image& screen, const Image& otherShot, const pointer::CutJump& jump, double p,
                                 double source, double output) const
{
    const PixelBox canvas = boxOf(canvasSize_);
    const bool before = output < jump.out;
    const Image& outgoing = before ? screen : otherShot;
    const Image& incoming = before ? otherShot : screen;
    // Each side holds the zoom of its end of the window.
    const Image leaving = transitionShot(outgoing, jump.before - jump.half, jump.out - jump.half);
    const Image arriving = transitionShot(incoming, jump.after + jump.half, jump.out + jump.half);

    const double view = pointer::CutGlides::slideEases(p).view;
    const double travel = 1.04 * canvasSize_.width;
    // Whole pixels (halves away from zero): the shots move without a resample.
    const int outShift = static_cast<int>(std::lround(travel * -(jump.slide * view)));
    const int inShift = static_cast<int>(std::lround(travel * jump.slide * (1 - view)));
    Image picture = ops_->solid(canvas, {0.06f, 0.06f, 0.07f, 1});
    picture = ops_->over(leaving.movedTo(leaving.box().x + outShift, leaving.box().y), picture);
    picture = ops_->over(arriving.movedTo(arriving.box().x + inShift, arriving.box().y), picture);
    picture = ops_->cropped(picture, canvas);

    if (const double h = transitionExposure(jump); h > 0) {
        const auto viewAt = [](double q) { return pointer::CutGlides::slideEases(q).view; };
        const double length = travel * std::abs(viewAt(std::min(p + h, 1.0)) - viewAt(std::max(p - h, 0.0)));
        picture = transitionBlur(picture, length, 2, length, 0);
    }
    return ops_->cropped(pointerLayer_.drawn(*this, *ops_, picture, source, output - source), canvas);
}

Image CursorRenderer::appSwitchFrame(const Image& screen, const Image& otherShot, const pointer::CutJump& jump, double p,
                                     double source, double output) const
{
    const PixelBox canvas = boxOf(canvasSize_);
    const double W = canvasSize_.width, H = canvasSize_.height;
    const bool before = output < jump.out;
    const Image& outgoing = before ? screen : otherShot;
    const Image& incoming = before ? otherShot : screen;

    const auto e = pointer::CutGlides::appSwitchEases(p, jump.cursorLeads);
    const double k = 1 - 0.4 * e.out;
    // The travel with y up, as the switch direction gives it; the canvas's y runs down.
    const double tx = W * jump.switchDirection.x * 1.12, ty = H * jump.switchDirection.y * 1.12;

    // The background of a canvas three times as large, drifting by a fifth of the cards'
    // travel; only what shows of it is made.
    const PointF corner{-W - 0.2 * e.view * tx, -H + 0.2 * e.view * ty};
    Image picture;
    if (canvasSettings_.background == CanvasSettings::Background::color) {
        picture = backgroundImage(canvasSettings_, {3 * W, 3 * H}, *ops_, corner, canvas);
    } else {
        // The gradients are smooth: made at a quarter of the size and scaled up in one resample,
        // they look the same and cost a sixteenth.
        const double q = 0.25;
        const PixelBox small = PixelBox::covering({-1, -1, W * q + 2, H * q + 2});
        const Image plate = backgroundImage(canvasSettings_, {3 * W * q, 3 * H * q}, *ops_, {corner.x * q, corner.y * q}, small);
        picture = ops_->transformed(plate, Affine::scale(1 / q, 1 / q), canvas);
    }

    // Canvas pixels per recorded screen point. A record without the screen's size counts a
    // point as a pixel of the video: taking the whole canvas width as one point would make the
    // corners and the shadow thousands of pixels wide.
    const double g = track_->screenWidth > 1 ? W / track_->screenWidth : placementScale_;
    const double radius = e.out * g * 12 / 0.6;
    // However the screen was measured, the shadow stays within a fraction of the frame.
    const double sigma = std::min(30 * g * k, 0.5 * std::min(W, H)), drop = std::min(18 * g * k, 0.3 * std::min(W, H));
    const auto card = [&](const Image& shot, double cx, double cy) {
        // Scaled by k about the corner, its centre then at the canvas centre plus k × (cx, cy).
        const Affine place = Affine::scale(k, k).then(Affine::translate(W / 2 + k * (cx - W / 2), H / 2 + k * (cy - H / 2)));
        const RectF rect = place.mapRect({0, 0, W, H});
        const PixelBox shown = PixelBox::covering(rect).intersected(canvas);
        if (shown.empty())
            return;
        Image drawn = ops_->transformed(shot, place, shown);
        if (radius > 0.5) {
            drawn = ops_->blendWithMask(drawn, Image(), ops_->roundedRectangle(rect, radius * k, {1, 1, 1, 1}));
            drawn = ops_->over(drawn, softShadow(*ops_, rect, radius * k, e.out * 0.5, sigma, drop, canvas));
        }
        picture = ops_->over(drawn, picture);
    };
    card(transitionShot(outgoing, jump.before - jump.half, jump.out - jump.half), -e.view * tx, e.view * ty);
    card(transitionShot(incoming, jump.after + jump.half, jump.out + jump.half), (1 - e.view) * tx, -(1 - e.view) * ty);
    picture = ops_->cropped(picture, canvas);

    if (const double h = transitionExposure(jump); h > 0) {
        const auto lo = pointer::CutGlides::appSwitchEases(std::max(p - h, 0.0), jump.cursorLeads);
        const auto hi = pointer::CutGlides::appSwitchEases(std::min(p + h, 1.0), jump.cursorLeads);
        // The card that fills more of the frame sets the smear.
        const double d = e.view < 0.5 ? 0 : 1;
        const double length = std::hypot(tx, ty) * std::abs((d - hi.view) * (1 - 0.4 * hi.out) - (d - lo.view) * (1 - 0.4 * lo.out));
        picture = transitionBlur(picture, length, 4, length / 2, std::atan2(-ty, tx));
    }
    return ops_->cropped(pointerLayer_.drawn(*this, *ops_, picture, source, output - source), canvas);
}

} // namespace qc::render
