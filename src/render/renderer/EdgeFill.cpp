/*
 * Paints what a magnified view shows past the picture's edge, and the backdrop plate for the same
 * place. untrimmedBox picks the part of the picture to keep, and edgeFill surrounds that box with
 * repeated or mirrored pixels, which the two soft styles blur in rings at a reduced size.
 * backdropPlateScale gives the scale that backdropPlate is meant to be drawn at. No function keeps
 * state between calls.
 */
#include "render/renderer/EdgeFill.h"

#include "render/canvas/CanvasBackground.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace qc::render {

namespace {

// The blur of step i shows from its own reach out to the reach of step i + 1, and the last one
// from there on. For extend with a longer side of 1000 pixels: sharp up to 10 pixels out, sigma 4
// up to 30, sigma 12 up to 80, sigma 30 beyond, with soft borders between.
struct BlurStep {
    double sigma; // fractions of the longer side of the untrimmed picture
    double reach;
};

// Ordered from sharpest to widest, which edgeFill relies on: the first sigma sets how far it may
// reduce the picture, the last how much margin the base needs.
constexpr BlurStep kExtendSteps[] = {{0.004, 0.01}, {0.012, 0.03}, {0.03, 0.08}};
constexpr BlurStep kSoftMirrorSteps[] = {{0.004, 0.004}, {0.01, 0.012}, {0.022, 0.03}, {0.045, 0.07}};

// Blurs up to this sigma run at full size.
constexpr double kFullSizeSigma = 6;

PixelBox grown(PixelBox box, int by)
{
    return {box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

// Brightness −0.05 and saturation 0.85: the soft mirror's dimmed outer ring.
ColorMatrix dimmed()
{
    // Each row of weights sums to 1, so greys pass the saturation step unchanged and only the bias
    // darkens them: 0.5 becomes 0.45.
    const float s = 0.85f, brightness = -0.05f;
    const float lr = 0.2125f * (1 - s), lg = 0.7154f * (1 - s), lb = 0.0721f * (1 - s);
    ColorMatrix m;
    const float r[4] = {lr + s, lg, lb, 0}, g[4] = {lr, lg + s, lb, 0}, b[4] = {lr, lg, lb + s, 0};
    std::copy(r, r + 4, m.r);
    std::copy(g, g + 4, m.g);
    std::copy(b, b + 4, m.b);
    m.bias[0] = m.bias[1] = m.bias[2] = brightness;
    return m;
}

} // namespace

Image softened(const ImageOps& ops, const Image& image, double sigma)
{
    // The negated comparison also catches a NaN sigma; one that is not finite counts as 0.
    if (image.empty() || !(sigma > kFullSizeSigma) || !std::isfinite(sigma))
        return ops.gaussian(image, std::isfinite(sigma) ? sigma : 0);
    // A power of two that leaves a reduced sigma above 2 and at most 4: sigma 12 gives log2(3),
    // rounded up to 2, so factor 4 and sigma 3. Past sigma 128 the cap of 32 holds and the reduced
    // sigma grows instead.
    const double factor = std::min(std::exp2(std::ceil(std::log2(sigma / kFullSizeSigma * 1.5))), 32.0);
    const PixelBox& b = image.box();
    const Affine down = Affine::scale(1 / factor, 1 / factor);
    const Image small = ops.transformed(image, down, PixelBox::covering(down.mapRect({double(b.x), double(b.y), double(b.width), double(b.height)})));
    const Image blurred = ops.gaussian(small, sigma / factor);
    if (blurred.empty())
        return {};
    const Affine up = Affine::scale(factor, factor);
    const PixelBox& s = blurred.box();
    return ops.transformed(blurred, up, PixelBox::covering(up.mapRect({double(s.x), double(s.y), double(s.width), double(s.height)})));
}

PixelBox untrimmedBox(PixelBox extent, ZoomSegment::EdgeStyle style, double trim)
{
    if (style == ZoomSegment::EdgeStyle::stop || !(trim > 0))
        return extent;
    // A trim of 300 on a 1000 × 800 extent is held to 250 and 200, leaving the middle 500 × 400.
    const int dx = static_cast<int>(std::lround(std::min(extent.width / 4.0, trim)));
    const int dy = static_cast<int>(std::lround(std::min(extent.height / 4.0, trim)));
    return {extent.x + dx, extent.y + dy, extent.width - 2 * dx, extent.height - 2 * dy};
}

Image edgeFill(const ImageOps& ops, const Image& image, PixelBox inner, ZoomSegment::EdgeStyle style, PixelBox seen)
{
    using Style = ZoomSegment::EdgeStyle;
    const Image core = ops.cropped(image, inner);
    if (core.empty() || seen.empty())
        return {};
    // These two repeat the edge of the whole image; the styles below start from the core, which
    // leaves the trimmed rim out.
    if (style == Style::stop || style == Style::backdrop)
        return ops.clamped(image, seen);
    if (style == Style::mirror)
        return ops.mirrored(core, seen);

    const std::span<const BlurStep> steps = style == Style::extend ? std::span<const BlurStep>(kExtendSteps)
                                                                    : std::span<const BlurStep>(kSoftMirrorSteps);
    const double side = std::max(inner.width, inner.height);
    const auto reachOf = [&](std::size_t i) { return side * steps[i].reach; };
    const auto sigmaOf = [&](std::size_t i) { return side * steps[i].sigma; };
    const auto baseOf = [&](const Image& picture, PixelBox box) {
        return style == Style::extend ? ops.clamped(picture, box) : ops.mirrored(picture, box);
    };

    // The blurred rings are worked out at a reduced size, as small as the sharpest blur allows.
    const double factor = std::clamp(std::exp2(std::floor(std::log2(std::max(sigmaOf(0), 1.0) / 1.5))), 1.0, 8.0);
    // A longer side of 1920 has a sharpest sigma of 7.68, which gives factor 4 and a reduced sigma
    // of 1.92.
    const Affine down = Affine::scale(1 / factor, 1 / factor), up = Affine::scale(factor, factor);
    // The picture at that size, only whole reduced pixels inside the untrimmed part.
    const PixelBox smallInner{static_cast<int>(std::ceil(inner.x / factor)), static_cast<int>(std::ceil(inner.y / factor)),
                              static_cast<int>(std::floor(inner.right() / factor) - std::ceil(inner.x / factor)),
                              static_cast<int>(std::floor(inner.bottom() / factor) - std::ceil(inner.y / factor))};
    // Near edges were rounded up and far edges down, so no reduced pixel mixes in the emptiness
    // outside the core: at factor 4, x from 10 to 1910 becomes 3 to 477.
    const Image smallCore = ops.transformed(core, down, smallInner);
    // A core too small to hold a whole reduced pixel gets plain repeated edges, without rings.
    if (smallCore.empty() || smallCore.box() != smallInner)
        return ops.clamped(core, seen);
    const PixelBox smallSeen = grown(PixelBox::covering(down.mapRect({double(seen.x), double(seen.y), double(seen.width), double(seen.height)})), 2);
    // The base reaches far enough past what is seen for the widest blur to be whole there.
    const Image smallBase = baseOf(smallCore, grown(smallSeen, static_cast<int>(std::ceil(3 * sigmaOf(steps.size() - 1) / factor)) + 2));
    // Only what a blur of that reach needs to be whole over what is seen.
    const auto near = [&](double sigma) { return grown(smallSeen, static_cast<int>(std::ceil(3 * sigma / factor)) + 2); };
    // Cropping the base leaves emptiness around it that the blur pulls inwards; the margin of
    // three sigmas keeps that outside smallSeen.
    const auto blurred = [&](double sigma) {
        return ops.cropped(softened(ops, ops.cropped(smallBase, near(sigma)), sigma / factor), smallSeen);
    };
    // White over the untrimmed part grown by a ring's reach, its edge blurred.
    const auto ringMask = [&](std::size_t i) {
        const PixelBox ring = grown(inner, static_cast<int>(std::lround(reachOf(i))));
        const double sigma = std::max(reachOf(i) * 0.3, 2.0);
        const PixelBox small = PixelBox::covering(down.mapRect({double(ring.x), double(ring.y), double(ring.width), double(ring.height)}))
                                   .intersected(near(sigma));
        return softened(ops, ops.solid(small, {1, 1, 1, 1}), sigma / factor);
    };

    // Only this outermost blur is dimmed, so the soft mirror darkens gradually across the edge of
    // its last ring mask.
    Image fill = blurred(sigmaOf(steps.size() - 1));
    if (style == Style::softMirror)
        fill = ops.colorMatrix(fill, dimmed());
    // Rings from the outside in, each sharper than the one outside it; the innermost is the
    // sharp base at full size.
    for (std::size_t i = steps.size() - 1; i > 0; --i)
        fill = ops.cropped(ops.blendWithMask(blurred(sigmaOf(i - 1)), fill, ringMask(i)), smallSeen);
    // Only the blurred fill and the mask are scaled up; the base inside ring 0 is made at full
    // size, so the picture continues sharply at its edge.
    const Image fillUp = ops.transformed(fill, up, seen);
    const Image maskUp = ops.transformed(ringMask(0), up, seen);
    return ops.cropped(ops.blendWithMask(baseOf(core, seen), fillUp, maskUp), seen);
}

double backdropPlateScale(PixelBox extent)
{
    // The plate is three extents wide and high, hence 9. An extent of 1920 × 1080 would allow 0.52
    // and is held to 0.5; 3840 × 2160 gives about 0.26. Counting at least 1 pixel a side avoids a
    // division by zero.
    const double pixels = 9.0 * std::max(extent.width, 1) * std::max(extent.height, 1);
    return std::clamp(std::sqrt(5e6 / pixels), 0.05, 0.5);
}

Image backdropPlate(const ImageOps& ops, const CanvasSettings& canvas, PixelBox extent, double radius, double pixelsPerPoint,
                    double scale)
{
    const double w = extent.width * scale, h = extent.height * scale, p = pixelsPerPoint * scale;
    // Placing the plate's corner one scaled extent left of and above the extent's own corner
    // centres the extent on it.
    const Image background = backgroundImage(canvas, {3 * w, 3 * h}, ops)
                                 .movedTo(static_cast<int>(std::lround(extent.x * scale - w)),
                                          static_cast<int>(std::lround(extent.y * scale - h)));
    const Image shape = ops.roundedRectangle({extent.x * scale, extent.y * scale, w, h}, radius * scale, {1, 1, 1, 1});
    const auto shadow = [&](float alpha, double sigma, double drop) {
        // Zeroed colour rows and a scaled alpha turn the white shape into a translucent black one.
        ColorMatrix black;
        black.r[0] = black.g[1] = black.b[2] = 0;
        black.a[3] = alpha;
        const Image blurred = ops.gaussian(ops.colorMatrix(shape, black), sigma);
        return ops.transformed(blurred, Affine::translate(0, drop), background.box());
    };
    const Image wide = shadow(0.55f, 22 * p, 14 * p);
    const Image tight = shadow(0.3f, 1.5 * p, 0);
    return ops.over(tight, ops.over(wide, background));
}

} // namespace qc::render
