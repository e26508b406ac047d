#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace qc::agent {

// One tools/call as the tools see it. `stop` is requested when the agent cancels the request;
// long tools check it between steps and report how far they are through `progress`.
struct ToolCall {
    std::string name;
    nlohmann::json arguments = nlohmann::json::object();
    std::stop_token stop;
    // Told the fraction done (0 to 1) by tools that take long; the server passes it on to the
    // agent when the request asked for progress. Empty otherwise.
    std::function<void(double)> progress;
};

// A tool's content (an array of text and image items), or the sentence it failed with.
using ToolOutcome = Result<nlohmann::json, McpError>;

} // namespace qc::agent
