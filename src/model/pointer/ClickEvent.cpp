/*
 * Converts mouse events to JSON and back under four fixed keys.
 */
#include "model/pointer/ClickEvent.h"

#include "model/pointer/StrictJson.h"

namespace qc {

nlohmann::json ClickEvent::toJson() const
{
    return {{"t", t}, {"x", x}, {"y", y}, {"button", button}};
}

Result<ClickEvent, std::string> ClickEvent::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<ClickEvent>([&] {
        object(json, "a mouse event");
        // The order follows the struct's members; `button` is read as an integer, unlike the
        // others.
        return ClickEvent{number(json, "t"), number(json, "x"), number(json, "y"), integer(json, "button")};
    });
}

} // namespace qc
