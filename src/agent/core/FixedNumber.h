#pragma once

#include <string>

namespace qc::agent {

// `value` with exactly `decimals` places and a full stop, whatever the user's locale
// ("12.50"): the texts sent to agents are read by programs.
std::string fixed(double value, int decimals);

} // namespace qc::agent
