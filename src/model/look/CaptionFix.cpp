/*
 * Reads and writes one narration correction as JSON, keeping its optional parts distinct from
 * empty ones.
 */
#include "model/look/CaptionFix.h"

#include "model/json/JsonFields.h"

namespace qc {

Result<CaptionFix, std::string> CaptionFix::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    CaptionFix f;
    in.required("start", f.start);
    in.required("end", f.end);
    in.required("text", f.text);
    // Skipped once an earlier key has failed. An absent list means the words are not timed yet,
    // whereas an unreadable one fails the fix.
    if (const auto* v = in.find("words"); v && in.ok()) {
        if (auto words = json::readList<TranscriptWord>(*v, [](const auto& j) { return TranscriptWord::fromJson(j); }))
            f.words = std::move(*words);
        else
            in.fail("words", "is not a list of timed words");
    }
    in.optional("heard", f.heard);
    if (!in.ok())
        return fail(in.error());
    return f;
}

nlohmann::json CaptionFix::toJson() const
{
    nlohmann::json j = {{"start", start}, {"end", end}, {"text", text}};
    // Tests presence, not content: an empty list is still written, as [].
    if (words) {
        auto list = nlohmann::json::array();
        for (const auto& w : *words)
            list.push_back(w.toJson());
        j["words"] = std::move(list);
    }
    if (heard)
        j["heard"] = *heard;
    return j;
}

} // namespace qc
