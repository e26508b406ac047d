/*
 * Stores the redrawn pointer's settings as JSON and converts shutter angles between enum, degrees,
 * frame fraction and menu text. One table serves both directions, so the number toJson writes for
 * a listed angle is found again by fromJson. Read failures gather in the ObjectReader and become
 * the result once, after the last key.
 */
#include "model/look/CursorSettings.h"

#include <array>
#include <cmath>

namespace qc {
namespace {

// An enumerator without a row would be written as 360 and read back as deg360, so a new angle
// needs a row here and a larger array size.
constexpr std::array<std::pair<ShutterAngle, double>, 5> angles{{
    {ShutterAngle::deg45, 45},
    {ShutterAngle::deg90, 90},
    {ShutterAngle::deg180, 180},
    {ShutterAngle::deg360, 360},
    {ShutterAngle::deg720, 720},
}};

} // namespace

double degrees(ShutterAngle angle)
{
    for (auto [a, d] : angles)
        if (a == angle)
            return d;
    return 360;
}

// deg180 gives 0.5; deg720 gives 2, a blur longer than the frame itself.
double exposure(ShutterAngle angle)
{
    return degrees(angle) / 360;
}

std::string label(ShutterAngle angle)
{
    if (angle == ShutterAngle::deg720)
        return "720° (stylized)";
    // The cast to int keeps decimals out of the menu: to_string on the double would give
    // 45.000000.
    return std::to_string(int(degrees(angle))) + "°";
}

std::optional<ShutterAngle> shutterAngleFromDegrees(double value)
{
    // Exact comparison works because the table's whole numbers are exact as doubles; 180.5 matches
    // nothing.
    for (auto [a, d] : angles)
        if (d == value)
            return a;
    return std::nullopt;
}

Result<CursorSettings, std::string> CursorSettings::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    CursorSettings s;
    in.optional("size", s.size);
    in.strictEnum("smoothing", s.smoothing);
    in.strictEnum("pathStyle", s.pathStyle);
    in.optional("ignoreUnder", s.ignoreUnder);
    in.optional("clickEffect", s.clickEffect);
    in.optional("hideWhenIdle", s.hideWhenIdle);
    in.optional("shadow", s.shadow);
    in.optional("motionBlur", s.motionBlur);
    // Looked at only while no earlier key has failed, so this check can't add a second error to an
    // earlier one.
    if (const auto* v = in.find("shutterAngle"); v && in.ok()) {
        auto d = json::asDouble(*v);
        // A value that is no number and a number outside the table both end as none and fail
        // alike.
        auto angle = d ? shutterAngleFromDegrees(*d) : std::nullopt;
        if (angle)
            s.shutterAngle = *angle;
        else
            in.fail("shutterAngle", "is not 45, 90, 180, 360 or 720");
    }
    in.optional("pressedScale", s.pressedScale);
    in.optional("clickRipple", s.clickRipple);
    in.nested("rippleColor", s.rippleColor, RGBAColor::fromJson);
    in.optional("clickWhereTextStarts", s.clickWhereTextStarts);
    if (!in.ok())
        return fail(in.error());
    return s;
}

nlohmann::json CursorSettings::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["size"] = size;
    j["smoothing"] = json::rawValue(smoothing);
    j["pathStyle"] = json::rawValue(pathStyle);
    j["ignoreUnder"] = ignoreUnder;
    j["clickEffect"] = clickEffect;
    j["hideWhenIdle"] = hideWhenIdle;
    j["shadow"] = shadow;
    j["motionBlur"] = motionBlur;
    j["shutterAngle"] = degrees(shutterAngle);
    j["pressedScale"] = pressedScale;
    j["clickRipple"] = clickRipple;
    j["rippleColor"] = rippleColor.toJson();
    j["clickWhereTextStarts"] = clickWhereTextStarts;
    return j;
}

} // namespace qc
