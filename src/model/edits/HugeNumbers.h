#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// Numbers in an edits text that are too large for a double (1e400). The JSON parser refuses a
// whole text for one of them; the edits reader must not lose the rest of the document over it.
// Such a number is parsed as a placeholder string that only this process can write: readers of
// the document take the key it stands for as absent, and the merge carries it, under keys this
// version does not know, back into the written text exactly as it was.
namespace qc::huge_numbers {

// Parses an edits text with nesting limited like every stored JSON text; numbers too large for
// a double become placeholders.
Result<nlohmann::json, std::string> parse(std::string_view text);

// Whether a value is such a placeholder, and whether one occurs anywhere in a value.
bool isPlaceholder(const nlohmann::json& value);
bool containsPlaceholder(const nlohmann::json& value);

// The value without its placeholders: object keys holding one are left out, as are array items.
nlohmann::json withoutPlaceholders(const nlohmann::json& value);

// JSON text with every placeholder written back as the number text it stands for.
std::string restored(std::string text);

} // namespace qc::huge_numbers
