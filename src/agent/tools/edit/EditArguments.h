#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "base/Uuid.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The argument readers and schema pieces every editing tool shares. Their failures are the
// sentences the agent reads.
namespace qc::agent::editing {

using Json = nlohmann::json;
using Span = std::pair<double, double>;

// "start" and "end" of a tool's arguments as a span of the recording: both numbers, inside
// 0...duration (an end up to 0.01 s past it is pulled back to it) and at least `minimum` long.
Result<Span, McpError> readSpan(const Json& arguments, double duration, double minimum);

// Whether start...end lasts at least `minimum`. Times arrive as decimals, and 5.1 - 5.0 is a
// hair under 0.1 in binary: a span falls short only when it misses by more than a nanosecond.
// A span that is not a number never lasts.
bool lastsAtLeast(double start, double end, double minimum);

// The position of the item the argument names among `ids` (document order): a UUID in either
// case. Anything else fails with "No such <what>. get_recording lists the ids.".
Result<std::size_t, McpError> findItem(const Json& arguments, std::string_view key, const std::vector<Uuid>& ids,
                                       std::string_view what);

// Refuses a span that overlaps one of `others` (tried in order) by more than 0.01 s.
Result<void, McpError> checkFree(double start, double end, const std::vector<Span>& others, std::string_view what);

// The sentences the span readers share.
inline constexpr std::string_view giveStartAndEnd = "Give start and end, in seconds of the recording.";
std::string withinRecording(double duration);
std::string atLeast(double minimum);

// An input schema of "id", "start" and "end" (required) plus `extra` properties.
Json spanSchema(const Json& extra = Json::object());
// An input schema of "id" and one item id property, both required.
Json itemSchema(const std::string& key, const std::string& what);
// {"name", "description", "inputSchema"}.
Json toolDefinition(const std::string& name, const std::string& description, Json schema);

// Numbers written for the agent, whatever the locale: "%.2f" and the like.
std::string f0(double value);
std::string f1(double value);
std::string f2(double value);
std::string f3(double value);
// "s" unless the count is one.
inline const char* plural(long long count)
{
    return count == 1 ? "" : "s";
}

} // namespace qc::agent::editing
