/*
 * Maps a pointer shape to a JSON object with six keys and back. The keys are decoded in the order
 * written here, so the error text names the first one that is missing or mistyped.
 */
#include "model/pointer/CursorImageInfo.h"

#include "model/pointer/StrictJson.h"

namespace qc {

nlohmann::json CursorImageInfo::toJson() const
{
    return {{"id", id}, {"file", file}, {"width", width}, {"height", height}, {"hotX", hotX}, {"hotY", hotY}};
}

Result<CursorImageInfo, std::string> CursorImageInfo::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<CursorImageInfo>([&] {
        object(json, "a pointer shape");
        return CursorImageInfo{integer(json, "id"),    string(json, "file"), number(json, "width"),
                               number(json, "height"), number(json, "hotX"), number(json, "hotY")};
    });
}

} // namespace qc
