#pragma once

#include "image/ImageOps.h"

#include <functional>
#include <span>
#include <vector>

namespace qc::pointer {

// The expanding, fading ring each mouse press leaves on the screen content for half a second of
// recording time. The geometry is worked out here; where a ring stands on the canvas (the pointer
// where the button went down, through the placement and the zoom camera) the renderer decides.
class ClickRipples {
public:
    static constexpr double life = 0.5; // recording seconds

    // How a ripple looks at one moment, in canvas pixels.
    struct Shape {
        double outer = 0;   // outer radius
        double width = 0;   // ring width, at least one pixel
        double inner = 0;   // inner radius, never negative
        double opacity = 0; // of the ring; the fill inside has 0.18 of it
    };

    ClickRipples() = default;
    // Press times (recording seconds, any order) and the presses that started a file drag, which
    // get no ripple.
    ClickRipples(std::vector<double> downs, std::span<const double> fileDrags);

    // The presses whose ripple plays at recording time `at`, earliest first: down ≤ at < down + 0.5.
    // A binary search, then only the live ones.
    std::span<const double> alive(double at) const;

    // The ripple `progress` (0...1) into its life, at `pixelsPerPoint` canvas pixels per screen point
    // (the zoom included), for a colour of alpha `alpha`: 6 to 36 points out, eased, 3.5 to 1.75
    // points wide, fading as (1 − progress)^1.5.
    static Shape shape(double progress, double pixelsPerPoint, double alpha);

    // One ripple: the ring over its faint fill, a picture of the square around `centre` only.
    static render::Image draw(const render::ImageOps& ops, render::PointF centre, const Shape& shape,
                              render::Color color);
    // A filled disk of `color` (straight alpha) that fades out over its last pixel, covering `box`.
    static render::Image disk(const render::ImageOps& ops, render::PointF centre, double radius,
                              render::Color color, render::PixelBox box);

    // The layer of every ripple alive at `at`, each later one over the earlier ones, cropped to
    // `within`; an empty image when none plays. `centreOf` gives the canvas point of a press.
    render::Image layer(const render::ImageOps& ops, double at, double pixelsPerPoint, render::Color color,
                        const std::function<render::PointF(double down)>& centreOf, render::PixelBox within) const;

    const std::vector<double>& downs() const { return downs_; }

private:
    std::vector<double> downs_;
};

} // namespace qc::pointer
