#pragma once

#include <nlohmann/json.hpp>

namespace qc::agent {

// `value` rounded to `decimals` places as an exact JSON number: the JSON shows the rounded
// value without trailing zeros (1.50 is written 1.5, 3.00 is written 3). A value that is not a
// number is written 0.
nlohmann::json decimal(double value, int decimals);

// A point [x, y] with both parts rounded the same way.
nlohmann::json decimalPair(double x, double y, int decimals);

} // namespace qc::agent
