/*
 * Converts cuts to and from JSON, with transitions and directions stored as text. Both fromRaw
 * functions search by comparing against rawValue, so each text is spelled in one place for reading
 * and writing. fromJson fills a default cut field by field and returns at the first failure, so a
 * caller never receives a half-read cut.
 */
#include "model/typing/CutEdit.h"

#include "model/json/JsonFields.h"

namespace qc {

// A new transition needs a place in all() as well as a case in rawValue; without the former it
// would be written but not recognised when read back.
std::optional<CutEdit::Transition> CutEdit::Transition::fromRaw(std::string_view raw)
{
    for (const auto candidate : all())
        if (candidate.rawValue() == raw)
            return candidate;
    return std::nullopt;
}

std::string_view CutEdit::Transition::rawValue() const
{
    switch (value_) {
    case glide: return "glide";
    case hard: return "hard_cut";
    case continuous: return "continuous";
    case slide: return "slide";
    case appSwitch: return "app_switch";
    }
    // Reached only by a value outside the enumerators, which is then stored as glide.
    return "glide";
}

bool CutEdit::Transition::showsBothShots() const
{
    return value_ == slide || value_ == appSwitch;
}

double CutEdit::Transition::defaultLength() const
{
    switch (value_) {
    case slide: return 0.8;
    case appSwitch: return 1.2;
    // Equals the initial transitionLength of a new cut, so a default cut, which is a glide,
    // already has its offered length.
    default: return 0.45;
    }
}

// The match is exact, including case: "up_left" is found, "Up_Left" is not.
std::optional<CutEdit::Direction> CutEdit::Direction::fromRaw(std::string_view raw)
{
    for (const auto candidate : all())
        if (candidate.rawValue() == raw)
            return candidate;
    return std::nullopt;
}

std::string_view CutEdit::Direction::rawValue() const
{
    switch (value_) {
    case automatic: return "auto";
    case left: return "left";
    case right: return "right";
    case up: return "up";
    case down: return "down";
    case upLeft: return "up_left";
    case upRight: return "up_right";
    case downLeft: return "down_left";
    case downRight: return "down_right";
    }
    return "auto";
}

// fromJson reads these same keys, so a renamed key has to change in both.
nlohmann::json CutEdit::toJson() const
{
    return {
        {"id", id.string()},
        {"start", start},
        {"end", end},
        {"transition", std::string(transition.rawValue())},
        {"transitionLength", transitionLength},
        {"direction", std::string(direction.rawValue())},
        {"cursorLeads", cursorLeads},
    };
}

Result<CutEdit, std::string> CutEdit::fromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        return fail(std::string("A cut must be a JSON object."));

    CutEdit cut;
    const auto* id = json::find(value, "id");
    const auto parsedId = id ? json::asUuid(*id) : std::nullopt;
    if (!parsedId)
        return fail(std::string("A cut needs an identifier under \"id\"."));
    cut.id = *parsedId;

    // Each key is paired with the member it fills, so both get the same check. Their order is not
    // tested here: a cut from 5 to 3 reads without failure.
    for (auto [key, field] : {std::pair{"start", &cut.start}, std::pair{"end", &cut.end}}) {
        const auto* raw = json::find(value, key);
        const auto read = raw ? json::asDouble(*raw) : std::nullopt;
        if (!read)
            return fail("A cut needs a number under \"" + std::string(key) + "\".");
        *field = *read;
    }

    // A value that is not text leaves the default in place, and unknown text falls back to the
    // same glide, so neither one loses the cut.
    if (const auto* raw = json::find(value, "transition"); raw && raw->is_string())
        cut.transition = Transition::fromRaw(raw->get_ref<const std::string&>()).value_or(Transition::glide);
    if (const auto* raw = json::find(value, "direction"); raw && raw->is_string())
        cut.direction = Direction::fromRaw(raw->get_ref<const std::string&>()).value_or(Direction::automatic);

    // An absent length keeps 0.45, but one that cannot be read as a number rejects the whole cut.
    if (const auto* raw = json::find(value, "transitionLength")) {
        const auto read = json::asDouble(*raw);
        if (!read)
            return fail(std::string("The \"transitionLength\" of a cut must be a number."));
        cut.transitionLength = *read;
    }
    if (const auto* raw = json::find(value, "cursorLeads")) {
        const auto read = json::asBool(*raw);
        if (!read)
            return fail(std::string("The \"cursorLeads\" of a cut must be true or false."));
        cut.cursorLeads = *read;
    }
    return cut;
}

} // namespace qc
