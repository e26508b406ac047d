/*
 * Writes a JSON tree as compact text by walking it recursively and appending to one string.
 * Numbers go through std::to_chars, and strings are copied directly when they need no escaping. A
 * value that cannot be written makes every level return false, and the caller then gets nothing
 * rather than a partial text.
 */
#include "model/pointer/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qc {
namespace {

void appendString(std::string& out, const std::string& text)
{
    // Names and roles are nearly always plain ASCII; only text that needs escaping or may be
    // invalid UTF-8 goes through the library's escaper.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes from 0x80 up fail this test whether char is signed (they are negative) or unsigned
        // (they are above 0x7f).
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class Number>
void appendNumber(std::string& out, Number number)
{
    // The shortest form of a double takes at most 24 characters and a 64-bit integer at most 20,
    // so the result needs no check for overflow.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, written.ptr);
}

// On false, `out` keeps whatever was appended so far, so it must be thrown away.
bool append(std::string& out, const nlohmann::json& value)
{
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
    case Type::discarded:
        out += "null";
        return true;
    case Type::boolean:
        out += value.get<bool>() ? "true" : "false";
        return true;
    case Type::number_integer:
        appendNumber(out, value.get<std::int64_t>());
        return true;
    case Type::number_unsigned:
        appendNumber(out, value.get<std::uint64_t>());
        return true;
    case Type::number_float: {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return false;
        // Shortest round-trip form; it is always valid JSON for finite values ("1e+22", "-0").
        appendNumber(out, number);
        return true;
    }
    case Type::string:
        appendString(out, value.get_ref<const std::string&>());
        return true;
    case Type::binary:
        return false;
    case Type::array: {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first)
                out += ',';
            first = false;
            if (!append(out, item))
                return false;
        }
        out += ']';
        return true;
    }
    case Type::object: {
        out += '{';
        bool first = true;
        // nlohmann::json keeps object keys sorted by default, so equal values give equal text.
        for (const auto& [key, item] : value.get_ref<const nlohmann::json::object_t&>()) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, key);
            out += ':';
            if (!append(out, item))
                return false;
        }
        out += '}';
        return true;
    }
    }
    return false;
}

} // namespace

std::optional<std::string> compactJsonText(const nlohmann::json& value)
{
    std::string out;
    if (!append(out, value))
        return std::nullopt;
    return out;
}

} // namespace qc
