#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace qc::agent {

// What can still be told of a message that is not taken whole.
struct MessageGlance {
    // Its "id" when that is a member of the top-level object holding a string, a number, a
    // boolean or null, and the text goes on past it (so that a number cut off by the end of
    // the text is never taken for the whole id). The last one when it is given twice.
    std::optional<nlohmann::json> id;
    // Objects and arrays opened inside each other, at the deepest.
    int depth = 0;
};

// Reads `text` (a whole line, or only its start) without building anything of it, up to its
// end or the first place it stops being JSON. Nesting of any depth costs no stack.
MessageGlance glance(std::string_view text);

// The "id" of a message from the end of its line alone: the id is found when it is a member of
// the top-level object and everything after it in `tail`, up to the object's closing brace,
// reads as JSON (as it does when a client puts the id last).
std::optional<nlohmann::json> idAtEnd(std::string_view tail);

} // namespace qc::agent
