#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qc::agent {

// JSON sets no bound on numbers, but a double holds only about ±1.8e308. Returns the message
// text with each number beyond that range written as the largest double of its sign, so that
// the message still parses, its id is answered and the tool that reads the number refuses it
// in its own words (no recording lasts 1e308 s); none when the text holds no such number.
std::optional<std::string> withLargeNumbersHeld(std::string_view text);

} // namespace qc::agent
