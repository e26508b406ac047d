/*
 * Works out how a screen rectangle fills its region, and from that the magnification and the
 * canvas-to-output transform for a camera state. cameraTransform takes cover and power from fit
 * and the magnification from frameScale, and both blend in over the same logarithmic stretch of
 * the scale. cameraTravel then measures the distance between two such transforms, and blurPasses
 * turns a distance into a number of halvings.
 */
#include "zoom/framing/FramingGeometry.h"

#include <algorithm>
#include <cmath>

namespace qc::framing {

namespace {
constexpr double kLnBlendIn = 0.13976194237515863; // ln 1.15: a zoom is fully in from scale 1.15
}

Fit fit(double regionWidth, double regionHeight, double screenWidth, double screenHeight)
{
    // A size of 1 or less is not used as a divisor, so an empty screen or region does not divide
    // by zero here.
    const double rx = screenWidth <= 1 ? regionWidth : regionWidth / screenWidth;
    const double ry = screenHeight <= 1 ? regionHeight : regionHeight / screenHeight;
    const double regionAspect = regionHeight <= 1 ? regionWidth : regionWidth / regionHeight;
    const double screenAspect = screenHeight <= 1 ? screenWidth : screenWidth / screenHeight;
    const double ratio = regionAspect / screenAspect;
    // Measured in doublings of the aspect ratio: a 16:9 region around an 8:9 screen is 1 apart and
    // gets power 0.5. A ratio that is zero, infinite or NaN counts as 1 apart too.
    const double apart = ratio > 0 && std::isfinite(ratio) ? std::abs(std::log(ratio)) / std::log(2.0) : 1.0;
    return {std::max({1.0, rx, ry}), 1 - 0.5 * std::min(apart, 1.0)};
}

double frameScale(double scale, double regionWidth, double regionHeight, double screenWidth, double screenHeight)
{
    // The negated test sends a NaN scale to 1 as well.
    if (!(scale > 1))
        return 1;
    const Fit f = fit(regionWidth, regionHeight, screenWidth, screenHeight);
    if (f.power >= 1 && f.cover <= 1)
        return scale;
    const double k = std::min(std::log(scale) / kLnBlendIn, 1.0);
    // With k at 1 this is cover times scale to the power: a 1600 by 900 region around an 800 by
    // 900 screen has cover 2 and power 0.5, so scale 4 gives 2 · 2 = 4.
    return std::pow(f.cover, k) * std::pow(scale, 1 - (1 - f.power) * k);
}

render::Affine cameraTransform(const Camera::State& state, const Canvas& canvas)
{
    using render::Affine;
    const double w = canvas.width, h = canvas.height;
    const double s = state.scale, cx = state.center.x, cy = state.center.y;
    if (!canvas.decorated || !(w > 0) || !(h > 0))
        return Affine::translate(-w * cx, -h * cy).then(Affine::scale(s, s)).then(Affine::translate(w / 2, h / 2));

    const double g = std::clamp(canvas.splitStrip, 0.0, h);
    const render::RectF& r = canvas.screen;
    const Fit f = fit(w, h - g, r.width, r.height);
    // The stop style clamps whatever the shapes and the backdrop style does not clamp; other
    // styles clamp when the shapes differ enough to bring power below 0.99.
    const bool clamps = state.edges == ZoomSegment::EdgeStyle::stop ||
                        (state.edges != ZoomSegment::EdgeStyle::backdrop && f.power < 0.99);
    const double o = s <= 1 ? 0.0 : std::min(std::log(s) / kLnBlendIn, 1.0);
    const double big = frameScale(s, w, h - g, r.width, r.height);
    const double sx = (r.x + r.width / 2) / w, sy = (r.y + r.height / 2) / h;
    // At o = 0 a camera centre of 0.5 lands on the middle of the canvas even when the screen sits
    // off centre; as o reaches 1 the correction fades and the focus is the true point on the
    // screen.
    double fx = (r.x + cx * r.width) / w - (1 - o) * (sx - 0.5);
    double fy = (r.y + cy * r.height) / h - (1 - o) * (sy - 0.5);
    if (clamps) {
        const double hw = 1 / (2 * big), hh = (h - g) / (2 * big * h);
        const double left = r.x / w, right = r.right() / w, top = r.y / h, bottom = r.bottom() / h;
        // hw and hh are half the visible window as fractions of the canvas. A window larger than
        // the screen is centred on it, which also keeps std::clamp from getting a lower limit
        // above its upper one.
        fx = 2 * hw <= right - left ? std::clamp(fx, left + hw, right - hw) : (left + right) / 2;
        fy = 2 * hh <= bottom - top ? std::clamp(fy, top + hh, bottom - hh) : (top + bottom) / 2;
    }
    // The focus goes to the middle of the area above the webcam strip, not of the whole output.
    return Affine::translate(-fx * w, -fy * h).then(Affine::scale(big, big)).then(Affine::translate(w / 2, (h - g) / 2));
}

double cameraTravel(const render::Affine& from, const render::Affine& to, const Canvas& canvas)
{
    double travel = 0;
    for (const render::PointF corner : {render::PointF{0, 0}, render::PointF{canvas.width, canvas.height}}) {
        const render::PointF a = from.map(corner), b = to.map(corner);
        travel = std::max(travel, std::hypot(b.x - a.x, b.y - a.y));
    }
    return travel;
}

int blurPasses(double travel, bool preview)
{
    // A NaN travel fails this test and gives no blur.
    if (!(travel >= 1.5))
        return 0;
    const int most = preview ? 6 : 9;
    // Taken before the logarithm, so an infinite travel is not converted to int. Below the cap the
    // count rounds up: 5 pixels give log2 of about 2.3, hence 3 passes.
    if (travel >= std::ldexp(1.0, most))
        return most;
    return std::min(most, static_cast<int>(std::ceil(std::log2(travel))));
}

} // namespace qc::framing
