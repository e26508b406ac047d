#pragma once

#include "agent/tools/ToolFamily.h"

#include <string_view>

namespace qc::agent {

// The editing tools (zoom blocks, cuts, typing speed-ups, hidden-pointer blocks, clearing):
// their definitions and their dispatcher, which declines every other name. Each call finds the
// recording, loads its edits and the screen movie's length, runs the tool, adds the reports,
// saves through the edit store's merge (into the batch's held document while a batch runs),
// logs and closes with the saved sentence. Request thread.
const ToolFamily& editToolFamily();

// The closing sentence of an editing tool's reply.
inline constexpr std::string_view savedSentence =
    " Saved; if the project is open in Quellcast it updates there, and Ctrl+Z undoes it.";

} // namespace qc::agent
