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
    const double w = size.width, h = size.height;
    const PixelBox box{0, 0, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    if (canvas.background == CanvasSettings::Background::color)
        return ops.solid(box, colorOf(canvas.color, canvas.color.a));

    const GradientPreset& preset = canvas.gradientPreset();
    // The first colour sits in the top-left corner, the second in the bottom-right one.
    Image picture = ops.linearGradient(box, {0, 0}, colorOf(preset.first, 1), {w, h}, colorOf(preset.second, 1));
    const double diagonal = std::sqrt(w * w + h * h);
    const Color white{1, 1, 1, 0.16f}, clearWhite{1, 1, 1, 0};
    const Image highlight = ops.radialGradient(box, {0.35 * w, -0.05 * h}, 0, white, 0.7 * diagonal, clearWhite);
    picture = ops.over(highlight, picture);
    const Color clearBlack{0, 0, 0, 0}, black{0, 0, 0, 0.28f};
    const Image vignette = ops.radialGradient(box, {0.5 * w, 0.5 * h}, 0.35 * diagonal, clearBlack, 0.75 * diagonal, black);
    return ops.cropped(ops.over(vignette, picture), box);
}

} // namespace qc::render
