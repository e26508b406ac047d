/*
 * Converts a colour to and from a JSON object with one number per component.
 */
#include "model/look/RGBAColor.h"

#include "model/json/JsonFields.h"

namespace qc {

Result<RGBAColor, std::string> RGBAColor::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    RGBAColor c;
    in.required("r", c.r);
    in.required("g", c.g);
    in.required("b", c.b);
    // Required although the field defaults to 1, so a missing opacity is not taken as opaque.
    in.required("a", c.a);
    if (!in.ok())
        return fail(in.error());
    return c;
}

nlohmann::json RGBAColor::toJson() const
{
    return {{"r", r}, {"g", g}, {"b", b}, {"a", a}};
}

} // namespace qc
