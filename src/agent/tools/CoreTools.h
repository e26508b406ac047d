#pragma once

#include "agent/tools/ToolCall.h"

#include <optional>

namespace qc::agent {

// Runs one of the ten core tools; none when the name is not one of them. Request thread.
std::optional<ToolOutcome> callCoreTool(const ToolCall& call);

} // namespace qc::agent
