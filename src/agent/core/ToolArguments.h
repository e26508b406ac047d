#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading a tool's arguments. A value of the wrong type counts as absent, so the tool takes its
// default for it.
namespace qc::agent::args {

using Json = nlohmann::json;

// Any JSON number, as a double; JSON true and false count as 1 and 0.
std::optional<double> number(const Json& arguments, std::string_view key);
// A JSON number with an integral value.
std::optional<std::int64_t> integer(const Json& arguments, std::string_view key);
std::optional<std::string> string(const Json& arguments, std::string_view key);
std::optional<bool> boolean(const Json& arguments, std::string_view key);
// Whether the argument is the JSON value true.
bool isTrue(const Json& arguments, std::string_view key);
// An array whose elements are all numbers; one element of another type makes the whole
// argument absent.
std::optional<std::vector<double>> numbers(const Json& arguments, std::string_view key);

// A size in pixels: the argument when it is a number, else `fallback`, then brought into
// min...max. Zero, a negative or a non-finite number is refused with a sentence naming the
// argument, since no picture can be drawn at such a size.
Result<double, McpError> pixels(const Json& arguments, std::string_view key, double fallback, double min, double max);

} // namespace qc::agent::args
