#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Readers of the pointer record's strict JSON form: a required key that is missing or null, or
// any key of the wrong JSON type, fails the whole read. Failures are thrown as
// StrictJsonError inside the readers and turned into an error value at the record's edge, so
// callers of the records never see an exception.
namespace qc::strict_json {

class StrictJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key as failures name it ("\"samples\""), and an item of an array ("\"samples\" item 3").
std::string keyName(std::string_view key);
std::string itemName(std::string_view arrayKey, std::size_t index);

// How a failure names the value it is about: plain words ("a pointer sample"), a key or an item
// of an array. The words are put together only when a read fails, so naming each of the
// hundreds of thousands of values in a long record costs nothing. It refers to the text it was
// made from, which must outlive it.
class ValueName {
public:
    ValueName(const char* words) : words_(words) {}
    ValueName(std::string_view words) : words_(words) {}
    ValueName(const std::string& words) : words_(words) {}

    static ValueName key(std::string_view key) { return {Form::key, key, 0}; }
    static ValueName item(std::string_view arrayKey, std::size_t index) { return {Form::item, arrayKey, index}; }

    std::string text() const;

private:
    enum class Form { words, key, item };
    ValueName(Form form, std::string_view words, std::size_t index) : form_(form), words_(words), index_(index) {}

    Form form_ = Form::words;
    std::string_view words_;
    std::size_t index_ = 0;
};

// Fails unless the value is a JSON object. `what` names the value in the failure.
const nlohmann::json& object(const nlohmann::json& value, const ValueName& what);

// A key's value, or null when the key is missing or holds null.
const nlohmann::json* optionalValue(const nlohmann::json& object, std::string_view key);
const nlohmann::json& requiredValue(const nlohmann::json& object, std::string_view key);
// A key's value taken out of its object already: fails as a missing key when it is null.
const nlohmann::json& requiredValue(const nlohmann::json* value, std::string_view key);

// Conversions of one value. Integers accept a number with an exact 64-bit integer value
// (so 3.0 is 3, while 3.5 and 1e300 fail); numbers accept any JSON number but not a Boolean.
double toNumber(const nlohmann::json& value, const ValueName& what);
std::int64_t toInteger(const nlohmann::json& value, const ValueName& what);
bool toBoolean(const nlohmann::json& value, const ValueName& what);
std::string toString(const nlohmann::json& value, const ValueName& what);
const nlohmann::json& toArray(const nlohmann::json& value, const ValueName& what);

double number(const nlohmann::json& object, std::string_view key);
std::int64_t integer(const nlohmann::json& object, std::string_view key);
double number(const nlohmann::json* value, std::string_view key);
std::int64_t integer(const nlohmann::json* value, std::string_view key);
bool boolean(const nlohmann::json& object, std::string_view key);
std::string string(const nlohmann::json& object, std::string_view key);
const nlohmann::json& array(const nlohmann::json& object, std::string_view key);

std::optional<double> optionalNumber(const nlohmann::json& object, std::string_view key);
std::optional<std::string> optionalString(const nlohmann::json& object, std::string_view key);
const nlohmann::json* optionalArray(const nlohmann::json& object, std::string_view key);

// Runs a throwing reader and gives its record, or the reason it failed.
template <class T, class Read>
Result<T, std::string> decoded(Read&& read)
{
    try {
        return read();
    } catch (const StrictJsonError& error) {
        return fail(std::string(error.what()));
    }
}

} // namespace qc::strict_json
