#pragma once

#include "agent/tools/ToolCall.h"
#include "agent/tools/ToolFamily.h"

#include <nlohmann/json.hpp>

#include <span>

namespace qc::agent {

// Every tool definition, in the order tools/list gives them: the core tools, then the insight,
// editing, settings, cursor-path and gesture families.
const nlohmann::json& allToolDefinitions();

// The editing, settings, cursor-path and gesture families, in the order they are offered a call.
std::span<const ToolFamily* const> editingFamilies();

// Runs a tools/call: each family is offered the call in turn (editing, settings, cursor path,
// gesture, insight) and the first that owns the name answers; then the core tools; any other
// name fails with "Unknown tool <name>.". Request thread.
ToolOutcome callTool(const ToolCall& call);

} // namespace qc::agent
