#pragma once

#include <string>

namespace qc::agent {

// An expected failure of a tool: one complete sentence addressed to the agent, sent back as the
// text of a tool error.
struct McpError {
    std::string message;
};

} // namespace qc::agent
