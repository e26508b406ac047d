/*
 * Writes an application switch as a JSON object and reads it back, handing a failed read to the
 * caller as text.
 */
#include "model/pointer/AppSwitch.h"

#include "model/pointer/StrictJson.h"

namespace qc {

nlohmann::json AppSwitch::toJson() const
{
    nlohmann::json json = {{"t", t}, {"name", name}};
    // Without an id the key is left out, not written as null.
    if (bundleID)
        json["bundleID"] = *bundleID;
    return json;
}

Result<AppSwitch, std::string> AppSwitch::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<AppSwitch>([&] {
        object(json, "an application switch");
        return AppSwitch{number(json, "t"), string(json, "name"), optionalString(json, "bundleID")};
    });
}

} // namespace qc
