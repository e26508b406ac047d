/*
 * Paints the plate behind the screen, either in one solid colour or as a diagonal gradient under a
 * highlight and a vignette. The short overload calls the long one with a zero origin. Gradient
 * points and radii come from the whole plate while only the visible box is rendered, so colours
 * stay put on a plate that is partly hidden.
 */
#include "render/canvas/CanvasBackground.h"

#include <cmath>

namespace qc::render {

namespace {

Color colorOf(const RGBAColor& c, double alpha)
{
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(alpha)};
}

} // namespace

Image backgroundImage(const CanvasSettings& canvas, PixelSize size, const ImageOps& ops)
{
    const PixelBox box{0, 0, static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
    return backgroundImage(canvas, size, ops, {0, 0}, box);
}

Image backgroundImage(const CanvasSettings& canvas, PixelSize size, const ImageOps& ops, PointF origin, PixelBox visible)
{
    const double w = size.width, h = size.height, x = origin.x, y = origin.y;
    const PixelBox plate = PixelBox::covering({x, y, w, h});
    const PixelBox box = visible.intersected(plate);
    if (box.empty())
        return {};
    if (canvas.background == CanvasSettings::Background::color)
        return ops.solid(box, colorOf(canvas.color, canvas.color.a));

    const GradientPreset& preset = canvas.gradientPreset();
    // The first colour sits in the top-left corner, the second in the bottom-right one.
    Image picture = ops.linearGradient(box, {x, y}, colorOf(preset.first, 1), {x + w, y + h}, colorOf(preset.second, 1));
    const double diagonal = std::sqrt(w * w + h * h);
    const Color white{1, 1, 1, 0.16f}, clearWhite{1, 1, 1, 0};
    const Image highlight = ops.radialGradient(box, {x + 0.35 * w, y - 0.05 * h}, 0, white, 0.7 * diagonal, clearWhite);
    picture = ops.over(highlight, picture);
    const Color clearBlack{0, 0, 0, 0}, black{0, 0, 0, 0.28f};
    // The corners lie at 0.5 of the diagonal, inside the ramp from 0.35 to 0.75, so black never
    // reaches its full 0.28 on the plate. On 1600 × 900 the diagonal is about 1836 and the ramp
    // runs from 643 to 1377.
    const Image vignette = ops.radialGradient(box, {x + 0.5 * w, y + 0.5 * h}, 0.35 * diagonal, clearBlack, 0.75 * diagonal, black);
    return ops.cropped(ops.over(vignette, picture), box);
}

} // namespace qc::render
