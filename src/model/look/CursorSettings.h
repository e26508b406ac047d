#pragma once

#include "base/Result.h"
#include "model/json/JsonFields.h"
#include "model/look/RGBAColor.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc {

// The spring preset that smooths the drawn pointer path.
enum class SmoothingPreset { off, snappy, smooth, slow };

// What the pointer path follows when it has no hand-edited keyframes.
enum class PathStyle { straight, natural };

// Length of the pointer's motion blur in degrees of one output frame's duration.
enum class ShutterAngle { deg45, deg90, deg180, deg360, deg720 };

double degrees(ShutterAngle angle);
// The fraction of a frame's duration the blur spans: degrees / 360.
double exposure(ShutterAngle angle);
// Menu text: "45°", ..., "720° (stylized)".
std::string label(ShutterAngle angle);
// The angle whose degrees equal `degrees` exactly, else none.
std::optional<ShutterAngle> shutterAngleFromDegrees(double degrees);

// How the redrawn pointer of an edited recording looks and moves.
struct CursorSettings {
    double size = 2;
    SmoothingPreset smoothing = SmoothingPreset::smooth;
    PathStyle pathStyle = PathStyle::straight;
    double ignoreUnder = 10;
    bool clickEffect = true;
    bool hideWhenIdle = false;
    bool shadow = true;
    bool motionBlur = true;
    ShutterAngle shutterAngle = ShutterAngle::deg360;
    double pressedScale = 0.8;
    bool clickRipple = false;
    RGBAColor rippleColor{0.25, 0.55, 1, 0.8};
    bool clickWhereTextStarts = false;

    // Missing or null keys take the defaults; any present value of the wrong type, an unknown
    // preset or style name, an angle that is not one of the five, or an incomplete colour fails.
    static Result<CursorSettings, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const CursorSettings&) const = default;
};

namespace json {
template <>
struct EnumCases<SmoothingPreset> {
    static constexpr std::array cases{
        std::pair{SmoothingPreset::off, std::string_view("Off")},
        std::pair{SmoothingPreset::snappy, std::string_view("Snappy")},
        std::pair{SmoothingPreset::smooth, std::string_view("Smooth")},
        std::pair{SmoothingPreset::slow, std::string_view("Slow")},
    };
};
template <>
struct EnumCases<PathStyle> {
    static constexpr std::array cases{
        std::pair{PathStyle::straight, std::string_view("Straight")},
        std::pair{PathStyle::natural, std::string_view("Natural")},
    };
};
} // namespace json

} // namespace qc
