/*
 * Converts a recognised word and its times to and from JSON.
 */
#include "model/look/TranscriptWord.h"

#include "model/json/JsonFields.h"

namespace qc {

Result<TranscriptWord, std::string> TranscriptWord::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    TranscriptWord w;
    in.required("text", w.text);
    in.required("start", w.start);
    in.required("end", w.end);
    // The three reads are judged together here, so a partly filled word is never returned.
    if (!in.ok())
        return fail(in.error());
    return w;
}

nlohmann::json TranscriptWord::toJson() const
{
    return {{"text", text}, {"start", start}, {"end", end}};
}

} // namespace qc
