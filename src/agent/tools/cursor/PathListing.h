#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/edits/EditDocument.h"
#include "model/package/RecordingProject.h"
#include "model/pointer/CursorTrack.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace qc::agent::cursor {

// The rests by arrival as the listing shows them: {"edited", "motion", "points"}, each point with
// its recording times, place, click, pin, exact departure and circle. Pure.
nlohmann::json pathSummary(std::vector<CursorKeyframe> rests, bool edited, const CursorTrack& track);

// get_cursor_path: the edited rests (or the recorded ones while the path is unedited) with their
// edited-video times, when each move really sets off, where an edited rest is drawn off its point,
// and notes on moves a cut squeezes into a jump and rests inside cuts. Fails only when the time
// map cannot be built.
Result<nlohmann::json, McpError> cursorPathListing(const RecordingProject& project, const EditDocument& document,
                                                   const std::shared_ptr<const CursorTrack>& record);

} // namespace qc::agent::cursor
