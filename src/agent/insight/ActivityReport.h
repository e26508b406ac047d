#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "model/package/RecordingProject.h"

#include <nlohmann/json.hpp>

#include <stop_token>

namespace qc::agent {

// get_activity's report: the recording cut into windows of `resolution` seconds (at least
// 0.1), each with the app in front, clicks, keys by kind, the pointer's shape and travel, the
// caret, the screen change and whether it is idle; plus the idle stretches at least `idleMin`
// long and the app switches. Fails with a sentence when the pointer record or the screen
// video cannot be read. Request thread.
Result<nlohmann::json, McpError> activityReport(const RecordingProject& project, double resolution, double idleMin,
                                                std::stop_token stop = {});

// get_activity as the server calls it: the arguments read ("resolution" default 1, raised to
// 0.1; "idle_min" default 1.5), the report written as one text item.
Result<nlohmann::json, McpError> activityTool(const RecordingProject& project, const nlohmann::json& arguments,
                                              std::stop_token stop);

} // namespace qc::agent
