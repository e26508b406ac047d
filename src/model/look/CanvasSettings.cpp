/*
 * Stores the output frame's settings and computes its geometry. canvasSize() picks the output size
 * from the recorded screen, and screenRect() then fits, zooms and positions the screen on a canvas
 * of that size. Out-of-range numbers are kept as stored and clamped only where they are used.
 */
#include "model/look/CanvasSettings.h"

#include <algorithm>
#include <cmath>

namespace qc {
namespace {

// Whole pixels, halves away from zero, then the lowest bit cleared so the side is even.
double evenSide(double side)
{
    const double whole = std::round(side);
    // Written as a negation so NaN also gives 0; the upper bound keeps the integer cast in range.
    if (!(whole >= 0) || whole > 1e15)
        return 0;
    return double(std::int64_t(whole) & ~std::int64_t(1));
}

// Places one side of the screen on the canvas: centred when it fits, otherwise with its focus
// point at the canvas centre and pushed back to keep the canvas covered.
double place(double canvas, double side, double focus)
{
    // For canvas 1000 and side 2000, focus 0.5 gives -500. Focus 0 would give 500 and is held at
    // 0; focus 1 would give -1500 and is held at -1000, so no gap opens at either edge.
    if (side > canvas)
        return std::min(std::max(canvas / 2 - side * std::clamp(focus, 0.0, 1.0), canvas - side), 0.0);
    return (canvas - side) / 2;
}

} // namespace

Result<CanvasSettings, std::string> CanvasSettings::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    CanvasSettings c;
    in.lenientEnum("size", c.size);
    in.optional("customWidth", c.customWidth);
    in.optional("customHeight", c.customHeight);
    in.optional("padding", c.padding);
    in.optional("zoom", c.zoom);
    in.optional("focusX", c.focusX);
    in.optional("focusY", c.focusY);
    in.optional("cornerRadius", c.cornerRadius);
    in.optional("shadow", c.shadow);
    in.lenientEnum("background", c.background);
    in.optional("gradient", c.gradient);
    // A colour that fails to parse is ignored without telling `in`, leaving the default.
    if (const auto* v = in.find("color"))
        if (auto color = RGBAColor::fromJson(*v))
            c.color = *color;
    in.optional("frameRate", c.frameRate);
    if (!in.ok())
        return fail(in.error());
    return c;
}

nlohmann::json CanvasSettings::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["size"] = json::rawValue(size);
    j["customWidth"] = customWidth;
    j["customHeight"] = customHeight;
    j["padding"] = padding;
    j["zoom"] = zoom;
    j["focusX"] = focusX;
    j["focusY"] = focusY;
    j["cornerRadius"] = cornerRadius;
    j["shadow"] = shadow;
    j["background"] = json::rawValue(background);
    j["gradient"] = gradient;
    j["color"] = color.toJson();
    j["frameRate"] = frameRate;
    return j;
}

const std::array<GradientPreset, 8>& CanvasSettings::gradientPresets()
{
    // The saved `gradient` is an index into this table, so reordering entries changes the
    // background of stored settings.
    static const std::array<GradientPreset, 8> presets{{
        {"violet", {0.36, 0.27, 0.95, 1}, {0.10, 0.62, 0.85, 1}},
        {"sunset", {0.98, 0.55, 0.30, 1}, {0.88, 0.22, 0.52, 1}},
        {"teal", {0.07, 0.45, 0.46, 1}, {0.05, 0.13, 0.30, 1}},
        {"mint", {0.55, 0.85, 0.62, 1}, {0.16, 0.55, 0.60, 1}},
        {"peach", {0.95, 0.80, 0.45, 1}, {0.93, 0.45, 0.33, 1}},
        {"lavender", {0.78, 0.55, 0.98, 1}, {0.36, 0.30, 0.82, 1}},
        {"graphite", {0.28, 0.29, 0.33, 1}, {0.08, 0.08, 0.10, 1}},
        {"silver", {0.93, 0.93, 0.95, 1}, {0.74, 0.76, 0.82, 1}},
    }};
    return presets;
}

const GradientPreset& CanvasSettings::gradientPreset() const
{
    // -1 draws the first preset and 20 the last; the upper limit 7 must follow the table's size.
    return gradientPresets()[std::size_t(std::clamp(gradient, 0, 7))];
}

bool CanvasSettings::isPlain() const
{
    return size == Size::original && padding <= 0 && cornerRadius <= 0 && zoom <= 1;
}

PixelSize CanvasSettings::canvasSize(PixelSize screen) const
{
    PixelSize s = screen;
    switch (size) {
    case Size::original: break;
    case Size::hd1080: s = {1920, 1080}; break;
    case Size::uhd4k: s = {3840, 2160}; break;
    case Size::vertical: s = {1080, 1920}; break;
    case Size::square: s = {1080, 1080}; break;
    case Size::custom:
        s = {std::clamp(customWidth, 320.0, 7680.0), std::clamp(customHeight, 320.0, 7680.0)};
        break;
    }
    // Odd sides can come from the original or a custom size: 1367 x 769 becomes 1366 x 768.
    return {evenSide(s.width), evenSide(s.height)};
}

PixelRect CanvasSettings::screenRect(PixelSize screen, PixelSize canvas) const
{
    const double w = screen.width, h = screen.height, W = canvas.width, H = canvas.height;
    // Without a usable screen size the scale would divide by zero, so the whole canvas is
    // returned.
    if (!(w > 0) || !(h > 0))
        return {0, 0, W, H};
    const double p = std::min(W, H) * std::clamp(padding, 0.0, 0.4) * 2;
    // Fit inside the padding first, then zoom, which may push the screen past the canvas edges. A
    // 2560 x 1440 screen on 1920 x 1080 with padding 0.1 has p = 216, scale min(864/1440,
    // 1704/2560) = 0.6, and lands as 1536 x 864 at (192, 108). The floor of 1 keeps the scale
    // positive.
    const double s = std::min(std::max(H - p, 1.0) / h, std::max(W - p, 1.0) / w) * std::clamp(zoom, 1.0, 3.0);
    const double rw = w * s, rh = h * s;
    return {place(W, rw, focusX), place(H, rh, focusY), rw, rh};
}

} // namespace qc
