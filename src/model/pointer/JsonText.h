#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace qc {

// Compact JSON text (no blanks, no indentation) whose numbers are written in the shortest form
// that reads back to the same value: 1.0 is written "1", 0.1 "0.1". Strings that are not valid
// UTF-8 have each bad byte replaced by U+FFFD rather than making the whole text unwritable.
// Gives nothing when the value holds a number that is not finite, which JSON cannot express.
std::optional<std::string> compactJsonText(const nlohmann::json& value);

} // namespace qc
