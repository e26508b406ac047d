#pragma once

#include "agent/tools/edit/EditCall.h"

#include <nlohmann/json.hpp>

namespace qc::agent::editing {

// The zoom block tools' branches: each changes the call's document and writes its message.
Result<void, McpError> addZoom(EditCall& call);
Result<void, McpError> updateZoom(EditCall& call);
Result<void, McpError> removeZoom(EditCall& call);

// The property schemas add_zoom and update_zoom share.
const nlohmann::json& zoomFields();

// One line about a block: "4.00–9.50 s, 2.0×, auto, edges extend (trim 2.5 pt)".
std::string describeZoom(const ZoomSegment& block);

// Points of the recording's dark outline to leave out at its edges, measured on three pictures
// of the block's span; 0 when it cannot be measured. Kept per recording folder and span (to a
// tenth of a second) while the server runs.
double edgeTrim(EditCall& call, double start, double end);

// Whether the recording shows a single window: as the pointer record says, else from dark
// corners around a bright inside on the middle picture.
bool isWindowRecording(EditCall& call);

} // namespace qc::agent::editing
