#pragma once

#include "agent/tools/edit/EditCall.h"

// The branches of the typing speed-up tools, the hidden-pointer tools and clear_edits: each
// changes the call's document and writes its message.
namespace qc::agent::editing {

Result<void, McpError> speedUpTyping(EditCall& call);
Result<void, McpError> removeTypingSpeedup(EditCall& call);
Result<void, McpError> hideCursor(EditCall& call);
Result<void, McpError> showCursor(EditCall& call);
Result<void, McpError> updateCursorHide(EditCall& call);
Result<void, McpError> clearEdits(EditCall& call);

} // namespace qc::agent::editing
