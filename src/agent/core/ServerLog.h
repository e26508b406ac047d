#pragma once

#include <string_view>

namespace qc::agent {

// One diagnostic line of the agent server: "quellcast mcp: <text>" on standard error, and
// "mcp: <text>" in the application log. Never touches standard output. Any thread.
void serverLog(std::string_view text);

} // namespace qc::agent
