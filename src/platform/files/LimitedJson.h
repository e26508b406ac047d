#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qc {

// Objects and arrays nested deeper than this are refused: the stored files never come close,
// and everything that walks a parsed value (comparison, writing, merging) recurses.
inline constexpr int maxJsonDepth = 64;

// Parses JSON text in one pass, refusing nesting deeper than `maxDepth`: the parse stops at
// the first object or array that would be too deep, before anything inside it is read. The
// error is the parser's description of what is wrong.
Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, int maxDepth = maxJsonDepth);

// Compact JSON text of a value; none when the value cannot be written.
std::optional<std::string> compactJson(const nlohmann::json& value);

} // namespace qc
