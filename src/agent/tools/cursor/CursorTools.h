#pragma once

#include "agent/tools/ToolFamily.h"

namespace qc::agent {

// The tools of the redrawn pointer: its look. Each call finds the recording, loads its edits and
// its pointer record, runs the tool, saves through the edit store's merge (into the batch's held
// document while a batch runs), logs and closes with the saved sentence. Request thread.
const ToolFamily& cursorToolFamily();

} // namespace qc::agent
