#pragma once

#include "agent/tools/ToolFamily.h"

namespace qc::agent {

// add_cursor_gesture: the redrawn pointer goes to a spot and circles it, the rests around the
// circle making room for it. Its definition and its dispatcher, which declines every other name.
// Request thread.
const ToolFamily& gestureToolFamily();

} // namespace qc::agent
