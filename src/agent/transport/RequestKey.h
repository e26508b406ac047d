#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace qc::agent {

// The text a request id is known by for cancellation: a string's characters, a number's plain
// decimal form (7 and 7.0 give "7", 2.5 gives "2.5"), and one fixed text for null and any other
// value, so that the string "7" and the number 7 name the same request.
std::string requestKey(const nlohmann::json& id);

} // namespace qc::agent
