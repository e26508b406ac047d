#pragma once

#include "base/Result.h"
#include "model/json/JsonFields.h"
#include "model/look/PixelSize.h"
#include "model/look/RGBAColor.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace qc {

// A rectangle in pixels, origin at the top-left corner, y growing downwards.
struct PixelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PixelRect&) const = default;
};

// One of the eight background gradients: its name (as agents call it), the colour of the
// top-left corner and that of the bottom-right corner, both opaque.
struct GradientPreset {
    std::string_view name;
    RGBAColor first;
    RGBAColor second;
};

// The output frame around the recorded screen: its size and rate, how the screen sits in it,
// and what fills the rest.
struct CanvasSettings {
    enum class Size { original, hd1080, uhd4k, vertical, square, custom };
    enum class Background { gradient, color };

    Size size = Size::original;
    double customWidth = 1920;
    double customHeight = 1080;
    double padding = 0;
    double zoom = 1;
    double focusX = 0.5;
    double focusY = 0.5;
    double cornerRadius = 0;
    double shadow = 0.6;
    Background background = Background::gradient;
    int gradient = 0;
    RGBAColor color{0.09, 0.09, 0.11, 1};
    int frameRate = 24;

    // "size", "background" and "color" never fail the record (anything unreadable gives their
    // default); every other key fails it when it holds a value of the wrong type.
    static Result<CanvasSettings, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    static const std::array<GradientPreset, 8>& gradientPresets();
    // The preset a background draws: `gradient` clamped to the table.
    const GradientPreset& gradientPreset() const;

    // Adds nothing to the recorded screen.
    bool isPlain() const;
    // The output size for a recorded screen of the given size, both sides whole and even.
    PixelSize canvasSize(PixelSize screen) const;
    // Where the screen lies on a canvas of the given size.
    PixelRect screenRect(PixelSize screen, PixelSize canvas) const;

    bool operator==(const CanvasSettings&) const = default;
};

namespace json {
template <>
struct EnumCases<CanvasSettings::Size> {
    static constexpr std::array cases{
        std::pair{CanvasSettings::Size::original, std::string_view("original")},
        std::pair{CanvasSettings::Size::hd1080, std::string_view("hd1080")},
        std::pair{CanvasSettings::Size::uhd4k, std::string_view("uhd4k")},
        std::pair{CanvasSettings::Size::vertical, std::string_view("vertical")},
        std::pair{CanvasSettings::Size::square, std::string_view("square")},
        std::pair{CanvasSettings::Size::custom, std::string_view("custom")},
    };
};
template <>
struct EnumCases<CanvasSettings::Background> {
    static constexpr std::array cases{
        std::pair{CanvasSettings::Background::gradient, std::string_view("gradient")},
        std::pair{CanvasSettings::Background::color, std::string_view("color")},
    };
};
} // namespace json

} // namespace qc
