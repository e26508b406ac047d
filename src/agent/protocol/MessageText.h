#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qc::agent {

// How deep a message may nest objects and arrays. Real requests stay within a dozen levels;
// everything that copies, compares or writes a parsed value recurses once per level, so a
// deeper message is refused before any of it is built.
inline constexpr int maxMessageDepth = 256;

// One message line read as JSON, refused (with the parser's reason) when it is not JSON or
// nests deeper than `maxMessageDepth`.
Result<nlohmann::json, std::string> parseMessage(std::string_view line);

} // namespace qc::agent
