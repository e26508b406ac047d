#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qc {

// JSON sets no bound on numbers, but a double holds only about ±1.8e308, and the JSON parser
// refuses a whole text for one number beyond that. Returns the text with every such number
// (outside strings) replaced by what `replacement` makes of its text; none when the text holds
// no such number. A number too small for a double is not one of them: it reads as zero.
std::optional<std::string> replaceHugeNumbers(std::string_view text,
                                              const std::function<std::string(std::string_view number)>& replacement);

} // namespace qc
