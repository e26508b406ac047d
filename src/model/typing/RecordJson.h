#pragma once

#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Small readers shared by the edit records' JSON coding.
namespace qc::recordjson {

// The value under key, or nullptr when the key is absent or holds null: a null reads as if the
// key were not written at all.
inline const nlohmann::json* member(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

inline std::optional<double> number(const nlohmann::json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

inline std::optional<bool> boolean(const nlohmann::json& value)
{
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}

inline std::optional<Uuid> uuid(const nlohmann::json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return Uuid::parse(value.get_ref<const std::string&>());
}

} // namespace qc::recordjson
