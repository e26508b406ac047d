#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Declarations of settings. Each setting is declared once, as a constant beside the code that
// owns it, with its key, its default and its range, and is read and written only through that
// declaration (SettingsStore::get and set), so the reading rules live in one place:
// - a value of the wrong type reads as the default, so does an absent key;
// - numbers are clamped into their range;
// - an enumeration is stored by its raw value and an unknown raw value reads as the default;
// - an optional text that becomes none is removed from the store.
namespace qc {

struct BoolSetting {
    std::string_view key;
    bool fallback = false;
};

struct IntSetting {
    std::string_view key;
    std::int64_t fallback = 0;
    std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t max = std::numeric_limits<std::int64_t>::max();
};

struct DoubleSetting {
    std::string_view key;
    double fallback = 0;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

struct StringSetting {
    std::string_view key;
    std::string_view fallback = {};
};

struct OptionalStringSetting {
    std::string_view key;
};

// An enumeration stored by raw value: Raw is std::string or std::int64_t.
template <class E, class Raw = std::string>
struct EnumSetting {
    std::string_view key;
    E fallback;
    std::optional<E> (*fromRaw)(const Raw&);
    Raw (*toRaw)(E);
};

} // namespace qc
