/*
 * Converts a typing edit to and from JSON; reading stops at the first problem and returns its
 * message.
 */
#include "model/typing/TypingEdit.h"

#include "model/json/JsonFields.h"

namespace qc {

nlohmann::json TypingEdit::toJson() const
{
    nlohmann::json value = {
        {"id", id.string()},
        {"start", start},
        {"end", end},
        {"pace", pace},
        {"ease", ease},
        {"removeTypos", removeTypos},
    };
    // Leaving the key out lets fromJson keep the optional empty, so an unset value survives a
    // round trip.
    if (speechUntil)
        value["speechUntil"] = *speechUntil;
    return value;
}

Result<TypingEdit, std::string> TypingEdit::fromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        return fail(std::string("A typing edit must be a JSON object."));

    TypingEdit edit;
    const auto* id = json::find(value, "id");
    // A missing key and an unreadable identifier both end as an empty optional, so one check
    // covers both.
    const auto parsedId = id ? json::asUuid(*id) : std::nullopt;
    if (!parsedId)
        return fail(std::string("A typing edit needs an identifier under \"id\"."));
    edit.id = *parsedId;

    // The pairs hold pointers into edit, so each pass writes straight to its field. The two times
    // are not compared with each other.
    for (auto [key, field] : {std::pair{"start", &edit.start}, std::pair{"end", &edit.end}}) {
        const auto* raw = json::find(value, key);
        const auto read = raw ? json::asDouble(*raw) : std::nullopt;
        if (!read)
            return fail("A typing edit needs a number under \"" + std::string(key) + "\".");
        *field = *read;
    }

    // The outer test lets an absent key pass and leaves the member's default; only a value that is
    // there but is no number fails.
    if (const auto* raw = json::find(value, "pace")) {
        const auto read = json::asDouble(*raw);
        if (!read)
            return fail(std::string("The \"pace\" of a typing edit must be a number."));
        edit.pace = *read;
    }
    for (auto [key, field] : {std::pair{"ease", &edit.ease}, std::pair{"removeTypos", &edit.removeTypos}}) {
        if (const auto* raw = json::find(value, key)) {
            const auto read = json::asBool(*raw);
            if (!read)
                return fail("The \"" + std::string(key) + "\" of a typing edit must be true or false.");
            *field = *read;
        }
    }
    if (const auto* raw = json::find(value, "speechUntil")) {
        const auto read = json::asDouble(*raw);
        if (!read)
            return fail(std::string("The \"speechUntil\" of a typing edit must be a number."));
        edit.speechUntil = *read;
    }
    return edit;
}

} // namespace qc
