/*
 * Turns parsed JSON values into C++ values or throws StrictJsonError with a sentence naming the
 * value at fault. The readers that take a key first look it up, then hand the value to a `to...`
 * conversion, which checks the JSON type before it extracts anything. Required readers pass
 * through `requiredValue`, while the optional ones skip the conversion when the lookup gives null.
 * Objects and arrays come back as references or pointers into the caller's document, so that
 * document must outlive them.
 */
#include "model/pointer/StrictJson.h"

#include "model/json/JsonFields.h"

#include <cmath>
#include <limits>

namespace qc::strict_json {
namespace {

// Never returns, which lets `toInteger` end in a call to it without a return value. The value's
// name becomes text here, on the failing path only.
[[noreturn]] void wrongType(const ValueName& what, std::string_view expected)
{
    throw StrictJsonError(what.text() + " is not " + std::string(expected));
}

} // namespace

std::string keyName(std::string_view key)
{
    std::string name;
    name.reserve(key.size() + 2);
    name.append("\"").append(key).append("\"");
    return name;
}

std::string itemName(std::string_view arrayKey, std::size_t index)
{
    return keyName(arrayKey).append(" item ").append(std::to_string(index));
}

std::string ValueName::text() const
{
    switch (form_) {
    case Form::key:
        return keyName(words_);
    case Form::item:
        return itemName(words_, index_);
    case Form::words:
        break;
    }
    return std::string(words_);
}

const nlohmann::json& object(const nlohmann::json& value, const ValueName& what)
{
    if (!value.is_object())
        wrongType(what, "an object");
    return value;
}

const nlohmann::json* optionalValue(const nlohmann::json& object, std::string_view key)
{
    return json::find(object, key);
}

const nlohmann::json& requiredValue(const nlohmann::json& object, std::string_view key)
{
    return requiredValue(optionalValue(object, key), key);
}

const nlohmann::json& requiredValue(const nlohmann::json* value, std::string_view key)
{
    // A null pointer and a JSON null both count as missing, so a null under a required key is
    // reported as a missing key and not as a wrong type.
    if (!value || value->is_null())
        throw StrictJsonError(std::string("the key ").append(keyName(key)).append(" is missing"));
    return *value;
}

double toNumber(const nlohmann::json& value, const ValueName& what)
{
    if (!value.is_number())
        wrongType(what, "a number");
    // Integers beyond 2^53 may be rounded here: 9007199254740993 becomes 9007199254740992.
    const double number = value.get<double>();
    if (!std::isfinite(number))
        wrongType(what, "a finite number");
    return number;
}

std::int64_t toInteger(const nlohmann::json& value, const ValueName& what)
{
    // Must come before the `is_number_integer` test, which is also true for unsigned values: 2^63
    // would get through there and turn negative.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            wrongType(what, "a 64-bit integer");
        return std::int64_t(number);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // -2^63 is representable, 2^63 is not: compare against the exact powers of two.
        constexpr double limit = 9223372036854775808.0;
        // The range is checked before the cast because converting an out-of-range double to an
        // integer is undefined. 3.0 equals its floor and gives 3; 3.5 has floor 3 and fails; 1e300
        // is whole but above the limit, so it fails with the same message.
        if (std::isfinite(number) && number == std::floor(number) && number >= -limit && number < limit)
            return std::int64_t(number);
        wrongType(what, "a whole number");
    }
    // Reached by values that are not numbers, such as strings, Booleans and null.
    wrongType(what, "an integer");
}

bool toBoolean(const nlohmann::json& value, const ValueName& what)
{
    if (!value.is_boolean())
        wrongType(what, "true or false");
    return value.get<bool>();
}

std::string toString(const nlohmann::json& value, const ValueName& what)
{
    if (!value.is_string())
        wrongType(what, "a string");
    return value.get<std::string>();
}

const nlohmann::json& toArray(const nlohmann::json& value, const ValueName& what)
{
    if (!value.is_array())
        wrongType(what, "an array");
    return value;
}

double number(const nlohmann::json& object, std::string_view key)
{
    return toNumber(requiredValue(object, key), ValueName::key(key));
}

std::int64_t integer(const nlohmann::json& object, std::string_view key)
{
    return toInteger(requiredValue(object, key), ValueName::key(key));
}

double number(const nlohmann::json* value, std::string_view key)
{
    return toNumber(requiredValue(value, key), ValueName::key(key));
}

std::int64_t integer(const nlohmann::json* value, std::string_view key)
{
    return toInteger(requiredValue(value, key), ValueName::key(key));
}

bool boolean(const nlohmann::json& object, std::string_view key)
{
    return toBoolean(requiredValue(object, key), ValueName::key(key));
}

std::string string(const nlohmann::json& object, std::string_view key)
{
    return toString(requiredValue(object, key), ValueName::key(key));
}

const nlohmann::json& array(const nlohmann::json& object, std::string_view key)
{
    return toArray(requiredValue(object, key), ValueName::key(key));
}

std::optional<double> optionalNumber(const nlohmann::json& object, std::string_view key)
{
    // Only absence gives an empty result; a value of the wrong type still throws.
    if (const nlohmann::json* value = optionalValue(object, key))
        return toNumber(*value, ValueName::key(key));
    return std::nullopt;
}

std::optional<std::string> optionalString(const nlohmann::json& object, std::string_view key)
{
    if (const nlohmann::json* value = optionalValue(object, key))
        return toString(*value, ValueName::key(key));
    return std::nullopt;
}

const nlohmann::json* optionalArray(const nlohmann::json& object, std::string_view key)
{
    if (const nlohmann::json* value = optionalValue(object, key))
        return &toArray(*value, ValueName::key(key));
    return nullptr;
}

} // namespace qc::strict_json
