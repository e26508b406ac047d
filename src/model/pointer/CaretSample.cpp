/*
 * Converts caret samples to JSON and back, with all six keys written each time.
 */
#include "model/pointer/CaretSample.h"

#include "model/pointer/StrictJson.h"

namespace qc {

nlohmann::json CaretSample::toJson() const
{
    return {{"t", t}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"exact", exact}};
}

Result<CaretSample, std::string> CaretSample::fromJson(const nlohmann::json& json)
{
    using namespace strict_json;
    return decoded<CaretSample>([&] {
        object(json, "a caret sample");
        // Filled by position: two numbers swapped here would still compile, so keep the struct's
        // order.
        return CaretSample{number(json, "t"), number(json, "x"), number(json, "y"),
                           number(json, "w"), number(json, "h"), boolean(json, "exact")};
    });
}

} // namespace qc
