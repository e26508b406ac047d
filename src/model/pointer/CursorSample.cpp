/*
 * Writes a pointer sample as an object and decodes it from two sources: a whole JSON object, or
 * four values already picked out of one. Both decoders read in the order of sample_values::keys.
 */
#include "model/pointer/CursorSample.h"

#include "model/pointer/SampleValues.h"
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
        using sample_values::keys;
        return CursorSample{number(optionalValue(json, keys[0]), keys[0]), number(optionalValue(json, keys[1]), keys[1]),
                            number(optionalValue(json, keys[2]), keys[2]), integer(optionalValue(json, keys[3]), keys[3])};
    });
}

Result<CursorSample, std::string> sample_values::fromValues(std::span<const nlohmann::json, 4> values)
{
    using namespace strict_json;
    // Places 0 to 2 are t, x and y; place 3 is the cursor index, which must be an integer.
    // Reordering the keys means reordering these reads.
    return decoded<CursorSample>([&] {
        return CursorSample{number(&values[0], keys[0]), number(&values[1], keys[1]), number(&values[2], keys[2]),
                            integer(&values[3], keys[3])};
    });
}

} // namespace qc
