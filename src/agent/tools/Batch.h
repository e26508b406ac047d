#pragma once

#include "agent/tools/ToolCall.h"

#include <set>
#include <string>

namespace qc::agent {

// Runs up to 60 editing tool calls on one recording as one change: every call works on the
// same document held in memory, which is saved once after the last call succeeded (one merge,
// one undo step in an open editor). A failed or cancelled batch writes nothing, and puts back a
// transcript a call rewrote. Request thread.
Result<std::string, McpError> runBatch(const ToolCall& call);

// The names a batch may call: every editing, settings, cursor and gesture tool but export,
// get_settings and get_cursor_path.
std::set<std::string> batchableTools();

} // namespace qc::agent
