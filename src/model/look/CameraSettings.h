#pragma once

#include "base/Result.h"
#include "model/json/JsonFields.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc {

// The look of the webcam picture in the output.
struct CameraSettings {
    enum class Shape { rectangle, square, circle };
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
    enum class HideAnimation { shrink, slideVertical, slideSide };

    bool visible = true;
    HideAnimation hideAnimation = HideAnimation::shrink;
    Shape shape = Shape::circle;
    bool roundedCorners = true;
    Corner corner = Corner::bottomRight;
    double size = 0.26;
    bool fullscreen = false;
    bool shadow = true;
    bool mirror = true;
    double splitShare = 0.5;
    // Centre of the face across the displayed picture; none means found automatically.
    std::optional<double> faceX;

    // "shape", "corner" and "hideAnimation" never fail the record; the Bool and number keys
    // fail it when they hold a value of another type. The older shape "Rounded" reads as square.
    static Result<CameraSettings, std::string> fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const CameraSettings&) const = default;
};

namespace json {
template <>
struct EnumCases<CameraSettings::Shape> {
    static constexpr std::array cases{
        std::pair{CameraSettings::Shape::rectangle, std::string_view("Rectangle")},
        std::pair{CameraSettings::Shape::square, std::string_view("Square")},
        std::pair{CameraSettings::Shape::circle, std::string_view("Circle")},
    };
};
template <>
struct EnumCases<CameraSettings::Corner> {
    static constexpr std::array cases{
        std::pair{CameraSettings::Corner::topLeft, std::string_view("Top left")},
        std::pair{CameraSettings::Corner::topRight, std::string_view("Top right")},
        std::pair{CameraSettings::Corner::bottomLeft, std::string_view("Bottom left")},
        std::pair{CameraSettings::Corner::bottomRight, std::string_view("Bottom right")},
    };
};
template <>
struct EnumCases<CameraSettings::HideAnimation> {
    static constexpr std::array cases{
        std::pair{CameraSettings::HideAnimation::shrink, std::string_view("Shrink & fade")},
        std::pair{CameraSettings::HideAnimation::slideVertical, std::string_view("Slide up/down")},
        std::pair{CameraSettings::HideAnimation::slideSide, std::string_view("Slide to side")},
    };
};
} // namespace json

} // namespace qc
