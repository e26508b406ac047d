/*
 * Turns WordStyle and CaptionSettings records into JSON and back. Both readers fill a default
 * record through one ObjectReader and look at ok() once, at the end, so a caller gets a whole
 * record or an error, never a half-read one. Keys fetched with find() are checked by hand and
 * leave the default in place on a wrong type, while required, optional and strictEnum can fail the
 * record. The writers leave out optional fields that hold nothing.
 */
#include "model/look/CaptionSettings.h"

#include <algorithm>

namespace qc {

Result<WordStyle, std::string> WordStyle::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    WordStyle s;
    in.required("start", s.start);
    in.required("end", s.end);
    in.optional("bold", s.bold);
    in.optional("italic", s.italic);
    in.optional("underline", s.underline);
    if (!in.ok())
        return fail(in.error());
    return s;
}

nlohmann::json WordStyle::toJson() const
{
    nlohmann::json j = {{"start", start}, {"end", end}};
    // Tests whether the flag is set, not its value: an explicit false is written and stays
    // distinct from an unset flag, which adds no key.
    if (bold)
        j["bold"] = *bold;
    if (italic)
        j["italic"] = *italic;
    if (underline)
        j["underline"] = *underline;
    return j;
}

Result<CaptionSettings, std::string> CaptionSettings::fromJson(const nlohmann::json& value)
{
    json::ObjectReader in(value);
    CaptionSettings c;
    in.optional("enabled", c.enabled);
    // A size of 5 is kept as 3.0 and 0.1 as 0.3; a value that asDouble rejects leaves the default
    // 1.0.
    if (const auto* v = in.find("size"))
        if (auto d = json::asDouble(*v))
            c.size = std::clamp(*d, 0.3, 3.0);
    in.strictEnum("position", c.position);
    in.optional("highlightWords", c.highlightWords);
    in.optional("language", c.language);
    in.lenientEnum("backing", c.backing);
    in.lenientEnum("font", c.font);
    in.optional("uppercase", c.uppercase);
    in.optional("textColor", c.textColor);
    in.optional("highlightColor", c.highlightColor);
    if (const auto* v = in.find("fontName"); v && v->is_string())
        c.fontName = v->get<std::string>();
    if (const auto* v = in.find("backColor"); v && v->is_string())
        c.backColor = v->get<std::string>();
    // Clamped as a 64-bit number before the cast to int, so 5000000000 gives 14 instead of losing
    // its high bits.
    if (const auto* v = in.find("weight"))
        if (auto i = json::asInt(*v))
            c.weight = int(std::clamp<std::int64_t>(*i, 1, 14));
    if (const auto* v = in.find("italic"); v && v->is_boolean())
        c.italic = v->get<bool>();
    if (const auto* v = in.find("underline"); v && v->is_boolean())
        c.underline = v->get<bool>();
    // The field is replaced only by a list that was read successfully; otherwise it keeps its
    // empty default.
    if (const auto* v = in.find("wordStyles"))
        if (auto list = json::readList<WordStyle>(*v, [](const auto& j) { return WordStyle::fromJson(j); }))
            c.wordStyles = std::move(*list);
    in.optional("maxWords", c.maxWords);
    in.optional("popWord", c.popWord);
    in.optional("punctuation", c.punctuation);
    if (const auto* v = in.find("fixes"))
        if (auto list = json::readList<CaptionFix>(*v, [](const auto& j) { return CaptionFix::fromJson(j); }))
            c.fixes = std::move(*list);
    if (!in.ok())
        return fail(in.error());
    return c;
}

nlohmann::json CaptionSettings::toJson() const
{
    nlohmann::json j = nlohmann::json::object();
    j["enabled"] = enabled;
    j["size"] = size;
    j["position"] = json::rawValue(position);
    j["highlightWords"] = highlightWords;
    if (language)
        j["language"] = *language;
    j["backing"] = json::rawValue(backing);
    j["font"] = json::rawValue(font);
    j["uppercase"] = uppercase;
    j["textColor"] = textColor;
    j["highlightColor"] = highlightColor;
    if (fontName)
        j["fontName"] = *fontName;
    j["backColor"] = backColor;
    if (weight)
        j["weight"] = *weight;
    j["italic"] = italic;
    j["underline"] = underline;
    // Made as an array up front: a default json value is null, so an empty list would otherwise be
    // written as null instead of [].
    auto styles = nlohmann::json::array();
    for (const auto& s : wordStyles)
        styles.push_back(s.toJson());
    j["wordStyles"] = std::move(styles);
    j["maxWords"] = maxWords;
    j["popWord"] = popWord;
    j["punctuation"] = punctuation;
    auto fixList = nlohmann::json::array();
    for (const auto& f : fixes)
        fixList.push_back(f.toJson());
    j["fixes"] = std::move(fixList);
    return j;
}

} // namespace qc
