#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/look/CursorSettings.h"

#include <nlohmann/json.hpp>

namespace qc::agent::cursor {

// Applies set_cursor's arguments to the pointer settings, in a fixed order; the first refused
// one fails with its sentence and leaves `settings` partly changed, so callers work on a copy.
Result<void, McpError> setCursor(CursorSettings& settings, const nlohmann::json& arguments);

} // namespace qc::agent::cursor
