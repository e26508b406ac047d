#pragma once

#include <string_view>

namespace qc::agent {

// Writes all of `bytes` to the descriptor, going on after interrupted and partial writes.
// False when the descriptor refused (for example a pipe whose reader has gone). Any thread.
bool writeAll(int fd, std::string_view bytes);

} // namespace qc::agent
