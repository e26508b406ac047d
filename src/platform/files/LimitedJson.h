#pragma once

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qc {

// Objects and arrays nested deeper than this are refused: the stored files never come close,
// and everything that walks a parsed value (comparison, writing, merging) recurses.
inline constexpr int maxJsonDepth = 64;

// Parses JSON text in one pass, refusing nesting deeper than `maxDepth`: the parse stops at
// the first object or array that would be too deep, before anything inside it is read. The
// error is the parser's description of what is wrong.
Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, int maxDepth = maxJsonDepth);

// One array of the top-level object whose items are handed over one at a time as the parse
// reads them, instead of being kept: the parsed value holds that array empty, and a long array
// never stands whole in memory as a tree. Items come in order, numbered from 0; the numbering
// starts again if the key comes again. `take` may throw to stop the parse: the exception leaves
// `parseLimitedJson` as it was thrown.
struct StreamedArray {
    std::string key;
    std::function<void(nlohmann::json&& item, std::size_t index)> take;
    // When not empty, an item that is an object is not built: the values of its keys of these
    // names (null for a key it lacks; the last value of a key given twice) go to `takeFields`, in
    // this order, and its other keys are read past without being built. Items that are no
    // object still go to `take`. A long array of small records is read this way several times
    // faster.
    std::vector<std::string> fields;
    std::function<void(std::span<const nlohmann::json> values, std::size_t index)> takeFields;
};

// The same parse with the items of `streamed` handed over as they are read.
Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, const StreamedArray& streamed,
                                                     int maxDepth = maxJsonDepth);

// The same parse with several arrays of the top-level object handed over, each by its own
// stream (the first of a key given twice).
Result<nlohmann::json, std::string> parseLimitedJson(std::string_view text, std::span<const StreamedArray> streamed,
                                                     int maxDepth = maxJsonDepth);

// Compact JSON text of a value; none when the value cannot be written.
std::optional<std::string> compactJson(const nlohmann::json& value);

} // namespace qc
