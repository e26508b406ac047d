#include "model/typing/TypingEdit.h"

#include "model/typing/RecordJson.h"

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
    if (speechUntil)
        value["speechUntil"] = *speechUntil;
    return value;
}

Result<TypingEdit, std::string> TypingEdit::fromJson(const nlohmann::json& value)
{
    using namespace recordjson;
    if (!value.is_object())
        return fail(std::string("A typing edit must be a JSON object."));

    TypingEdit edit;
    const auto* id = member(value, "id");
    const auto parsedId = id ? uuid(*id) : std::nullopt;
    if (!parsedId)
        return fail(std::string("A typing edit needs an identifier under \"id\"."));
    edit.id = *parsedId;

    for (auto [key, field] : {std::pair{"start", &edit.start}, std::pair{"end", &edit.end}}) {
        const auto* raw = member(value, key);
        const auto read = raw ? number(*raw) : std::nullopt;
        if (!read)
            return fail("A typing edit needs a number under \"" + std::string(key) + "\".");
        *field = *read;
    }

    if (const auto* raw = member(value, "pace")) {
        const auto read = number(*raw);
        if (!read)
            return fail(std::string("The \"pace\" of a typing edit must be a number."));
        edit.pace = *read;
    }
    for (auto [key, field] : {std::pair{"ease", &edit.ease}, std::pair{"removeTypos", &edit.removeTypos}}) {
        if (const auto* raw = member(value, key)) {
            const auto read = boolean(*raw);
            if (!read)
                return fail("The \"" + std::string(key) + "\" of a typing edit must be true or false.");
            *field = *read;
        }
    }
    if (const auto* raw = member(value, "speechUntil")) {
        const auto read = number(*raw);
        if (!read)
            return fail(std::string("The \"speechUntil\" of a typing edit must be a number."));
        edit.speechUntil = *read;
    }
    return edit;
}

} // namespace qc
