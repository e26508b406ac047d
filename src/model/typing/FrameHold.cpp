/*
 * Writes frame holds to JSON and reads them back, replacing unreadable fields with defaults so
 * that one bad field does not lose the hold.
 */
#include "model/typing/FrameHold.h"

#include "model/json/JsonFields.h"

#include <cmath>

namespace qc {

nlohmann::json FrameHold::toJson() const
{
    return {{"id", id.string()}, {"at", at}, {"length", length}};
}

Result<FrameHold, std::string> FrameHold::fromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        return fail(std::string("A frame hold must be a JSON object."));

    FrameHold hold;
    const auto* id = json::find(value, "id");
    hold.id = (id ? json::asUuid(*id) : std::nullopt).value_or(Uuid::make());
    if (const auto* raw = json::find(value, "at"))
        hold.at = json::asDouble(*raw).value_or(-1);
    if (const auto* raw = json::find(value, "length"))
        hold.length = json::asDouble(*raw).value_or(0);
    // Negated so that NaN, which fails every comparison, becomes 0 just as -2 does.
    if (!(hold.length >= 0))
        hold.length = 0;
    return hold;
}

} // namespace qc
