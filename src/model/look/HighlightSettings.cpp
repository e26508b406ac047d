/*
 * Converts the highlight tint and timing to and from JSON, starting each read from the defaults so
 * that absent keys keep them.
 */
#include "model/look/HighlightSettings.h"

#include "model/json/JsonFields.h"

namespace qc {

Result<HighlightSettings, std::string> HighlightSettings::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    HighlightSettings s;
    // The colour can't be given in part: RGBAColor::fromJson requires all four components.
    in.nested("color", s.color, RGBAColor::fromJson);
    in.optional("startPause", s.startPause);
    in.optional("moveTime", s.moveTime);
    in.optional("selectSpeed", s.selectSpeed);
    in.optional("pauseAfter", s.pauseAfter);
    in.optional("endPause", s.endPause);
    if (!in.ok())
        return fail(in.error());
    return s;
}

nlohmann::json HighlightSettings::toJson() const
{
    return {{"color", color.toJson()},     {"startPause", startPause}, {"moveTime", moveTime},
            {"selectSpeed", selectSpeed}, {"pauseAfter", pauseAfter}, {"endPause", endPause}};
}

} // namespace qc
