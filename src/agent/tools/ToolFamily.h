#pragma once

#include "agent/tools/ToolCall.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace qc::agent {

// A family of tools: its definitions and its dispatcher, which answers none exactly when the
// name is not one of its own.
struct ToolFamily {
    const nlohmann::json& (*definitions)();
    std::optional<ToolOutcome> (*dispatch)(const ToolCall& call);
};

} // namespace qc::agent
