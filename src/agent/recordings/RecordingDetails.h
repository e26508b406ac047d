#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/package/RecordingProject.h"

#include <nlohmann/json.hpp>

namespace qc::agent {

// The object of get_recording: id, length_seconds (of "screen.mov"), video_pixels,
// screen_points, audio, webcam, clicks, keystrokes, pauses and a summary of "edits.cast" as
// the file stores it. Fails when the pointer record or the movie cannot be read. Any thread.
Result<nlohmann::json, McpError> recordingDetails(const RecordingProject& project);

// The edits summary of a parsed "edits.cast" object (times in recording seconds).
nlohmann::json editsSummary(const nlohmann::json& edits);

} // namespace qc::agent
