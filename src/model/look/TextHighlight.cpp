/*
 * Converts a highlighted word range to and from JSON.
 */
#include "model/look/TextHighlight.h"

#include "model/json/JsonFields.h"

namespace qc {

Result<TextHighlight, std::string> TextHighlight::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    TextHighlight h;
    // A missing id fails the read; the fresh one that the default record carries is not kept in
    // its place.
    in.required("id", h.id);
    in.required("first", h.first);
    in.required("last", h.last);
    if (!in.ok())
        return fail(in.error());
    return h;
}

nlohmann::json TextHighlight::toJson() const
{
    return {{"id", id.string()}, {"first", first}, {"last", last}};
}

} // namespace qc
