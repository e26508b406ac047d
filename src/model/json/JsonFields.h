#pragma once

#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small helpers for the stored records: each key is read on its own, an absent key or a null
// keeps the field's default, and a present value of the wrong type is remembered as the
// reason the record cannot be read.
namespace qc::json {

using Json = nlohmann::json;

// The cases of an enumeration with their stored texts, declared once per enumeration by
// specialising this template with `static constexpr std::array cases{std::pair{E::a, "a"}, ...}`.
template <class E>
struct EnumCases;

template <class E>
constexpr auto allCases()
{
    std::array<E, EnumCases<E>::cases.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = EnumCases<E>::cases[i].first;
    return out;
}

template <class E>
constexpr std::string_view rawValue(E value)
{
    for (const auto& [e, raw] : EnumCases<E>::cases)
        if (e == value)
            return raw;
    return {};
}

// The case whose stored text is exactly `raw` (case-sensitive), else none.
template <class E>
constexpr std::optional<E> fromRaw(std::string_view raw)
{
    for (const auto& [e, text] : EnumCases<E>::cases)
        if (text == raw)
            return e;
    return std::nullopt;
}

// The value of a key of an object, or none when the key is absent or holds null: a null reads
// as if the key were not written at all.
inline const Json* find(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A finite number of any JSON form.
inline std::optional<double> asDouble(const Json& v)
{
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

// A whole number: an integer, or a number written with a fraction part of zero.
inline std::optional<std::int64_t> asInt(const Json& v)
{
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::nullopt;
        return v.get<std::int64_t>();
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18)
            return std::int64_t(d);
    }
    return std::nullopt;
}

inline std::optional<bool> asBool(const Json& v)
{
    if (!v.is_boolean())
        return std::nullopt;
    return v.get<bool>();
}

inline std::optional<Uuid> asUuid(const Json& v)
{
    if (!v.is_string())
        return std::nullopt;
    return Uuid::parse(v.get_ref<const std::string&>());
}

// Reads the keys of one JSON object. The first problem met is kept as a sentence; later
// reads still run but change nothing once the record is known to be unreadable.
class ObjectReader {
public:
    explicit ObjectReader(const Json& value)
    {
        if (value.is_object())
            object_ = &value;
        else
            error_ = "the value is not an object";
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The value of a key, or none when it is absent or null.
    const Json* find(std::string_view key) const { return object_ ? json::find(*object_, key) : nullptr; }
    bool has(std::string_view key) const { return find(key) != nullptr; }

    void optional(std::string_view key, double& out) { read(key, out, asDouble, "a number"); }
    void optional(std::string_view key, bool& out) { read(key, out, asBool, "true or false"); }
    void optional(std::string_view key, int& out)
    {
        read(key, out,
             [](const Json& v) -> std::optional<int> {
                 auto i = asInt(v);
                 if (!i || *i < INT32_MIN || *i > INT32_MAX)
                     return std::nullopt;
                 return int(*i);
             },
             "a whole number");
    }
    void optional(std::string_view key, std::string& out)
    {
        read(key, out,
             [](const Json& v) { return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt; },
             "a text");
    }
    void optional(std::string_view key, Uuid& out) { read(key, out, asUuid, "an identifier"); }
    template <class T>
    void optional(std::string_view key, std::optional<T>& out)
    {
        if (!has(key))
            return;
        T value{};
        optional(key, value);
        if (ok())
            out = std::move(value);
    }

    // An enumeration stored by its text: an unknown text is as bad as a wrong type.
    template <class E>
    void strictEnum(std::string_view key, E& out)
    {
        read(key, out,
             [](const Json& v) { return v.is_string() ? fromRaw<E>(v.get_ref<const std::string&>()) : std::nullopt; },
             "one of the known names");
    }
    // An enumeration stored by its text: anything unreadable leaves the default.
    template <class E>
    void lenientEnum(std::string_view key, E& out)
    {
        if (const Json* v = find(key); v && v->is_string())
            if (auto e = fromRaw<E>(v->get_ref<const std::string&>()))
                out = *e;
    }

    template <class T>
    void required(std::string_view key, T& out)
    {
        if (!ok())
            return;
        if (!has(key)) {
            fail(key, "is missing");
            return;
        }
        optional(key, out);
    }

    // Reads a nested record with its own reader; a failure of the record fails this one.
    template <class T, class Decode>
    void nested(std::string_view key, T& out, Decode decode)
    {
        const Json* v = find(key);
        if (!v || !ok())
            return;
        auto r = decode(*v);
        if (!r)
            fail(key, "cannot be read: " + r.error());
        else
            out = std::move(*r);
    }

    void fail(std::string_view key, const std::string& what)
    {
        if (ok())
            error_ = "\"" + std::string(key) + "\" " + what;
    }

private:
    template <class T, class Convert>
    void read(std::string_view key, T& out, Convert convert, const char* expected)
    {
        const Json* v = find(key);
        if (!v || !ok())
            return;
        if (auto value = convert(*v))
            out = std::move(*value);
        else
            fail(key, std::string("is not ") + expected);
    }

    const Json* object_ = nullptr;
    std::string error_;
};

// Reads a whole JSON array with an item reader; one unreadable item makes the list unreadable.
template <class T, class Decode>
auto readList(const Json& value, Decode decode) -> std::optional<std::vector<T>>
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<T> out;
    out.reserve(value.size());
    for (const Json& item : value) {
        auto r = decode(item);
        if (!r)
            return std::nullopt;
        out.push_back(std::move(*r));
    }
    return out;
}

} // namespace qc::json
