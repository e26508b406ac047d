#include "model/typing/FrameHold.h"

#include "model/typing/RecordJson.h"

#include <cmath>

namespace qc {

nlohmann::json FrameHold::toJson() const
{
    return {{"id", id.string()}, {"at", at}, {"length", length}};
}

Result<FrameHold, std::string> FrameHold::fromJson(const nlohmann::json& value)
{
    using namespace recordjson;
    if (!value.is_object())
        return fail(std::string("A frame hold must be a JSON object."));

    FrameHold hold;
    const auto* id = member(value, "id");
    hold.id = (id ? uuid(*id) : std::nullopt).value_or(Uuid::make());
    if (const auto* raw = member(value, "at"))
        hold.at = number(*raw).value_or(-1);
    if (const auto* raw = member(value, "length"))
        hold.length = number(*raw).value_or(0);
    if (!(hold.length >= 0))
        hold.length = 0;
    return hold;
}

} // namespace qc
