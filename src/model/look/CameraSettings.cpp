/*
 * Stores the webcam's look as a JSON object. Reading starts from the default look, lets the enum
 * keys fall back to it, and reports a failure of the other keys at the end.
 */
#include "model/look/CameraSettings.h"

namespace qc {

Result<CameraSettings, std::string> CameraSettings::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    CameraSettings c;
    in.optional("visible", c.visible);
    in.lenientEnum("hideAnimation", c.hideAnimation);
    // Read by hand because "Rounded" is a second spelling of square. "Circle" has no branch: like
    // unknown text or a non-string, it leaves the default shape, so changing that default would
    // require a branch for it.
    if (const auto* v = in.find("shape"); v && v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        if (text == "Rectangle")
            c.shape = Shape::rectangle;
        else if (text == "Square" || text == "Rounded")
            c.shape = Shape::square;
    }
    in.optional("roundedCorners", c.roundedCorners);
    in.lenientEnum("corner", c.corner);
    in.optional("size", c.size);
    in.optional("fullscreen", c.fullscreen);
    in.optional("shadow", c.shadow);
    in.optional("mirror", c.mirror);
    in.optional("splitShare", c.splitShare);
    in.optional("faceX", c.faceX);
    if (!in.ok())
        return fail(in.error());
    return c;
}

nlohmann::json CameraSettings::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["visible"] = visible;
    j["hideAnimation"] = json::rawValue(hideAnimation);
    j["shape"] = json::rawValue(shape);
    j["roundedCorners"] = roundedCorners;
    j["corner"] = json::rawValue(corner);
    j["size"] = size;
    j["fullscreen"] = fullscreen;
    j["shadow"] = shadow;
    j["mirror"] = mirror;
    j["splitShare"] = splitShare;
    // Left out when unset, so that "found automatically" survives saving and loading.
    if (faceX)
        j["faceX"] = *faceX;
    return j;
}

} // namespace qc
