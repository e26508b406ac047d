#pragma once

#include "agent/tools/ToolFamily.h"

namespace qc::agent {

// The tools that read a recording without changing it (summary, guide, transcript, language
// check, motion) and batch: their definitions and their dispatcher, which declines every other
// name. Request thread.
const ToolFamily& insightToolFamily();

} // namespace qc::agent
