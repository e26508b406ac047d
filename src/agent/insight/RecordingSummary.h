#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/package/RecordingProject.h"

#include <nlohmann/json.hpp>

#include <stop_token>

namespace qc::agent {

// get_summary's answer: the take's story (app switches, clicks with what they hit, drags,
// circles, typing, quiet stretches), when someone speaks, when the picture changes, talk with
// nothing happening, probable stray clicks, the open choices, the defaults, the pointer off
// screen and the current edits. Reads the package afresh (the screen measure and the sound's
// loudness come from the per-movie cache). Fails with a sentence when the pointer record, the
// edits or the screen video's length cannot be read. Request thread.
Result<nlohmann::json, McpError> recordingSummary(const RecordingProject& project, std::stop_token stop = {});

} // namespace qc::agent
