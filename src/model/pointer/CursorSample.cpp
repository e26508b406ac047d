#include "model/pointer/CursorSample.h"

#include "model/pointer/StrictJson.h"

namespace qc {

nlohmann::json CursorSample::toJson() const
{
    return {{"t", t}, {"x", x}, {"y", y}, {"cursor", cursor}};
}

Result<CursorSample, std::string> CursorSample::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<CursorSample>([&] {
        object(json, "a pointer sample");
        return CursorSample{number(json, "t"), number(json, "x"), number(json, "y"), integer(json, "cursor")};
    });
}

} // namespace qc
