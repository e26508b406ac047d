#pragma once

#include <nlohmann/json.hpp>

namespace qc::agent {

// The definitions of the tools that read a recording without changing it, and of batch, in the
// order tools/list gives them: get_summary, get_guide, get_transcript, check_language,
// get_motion, batch. Built once.
const nlohmann::json& insightToolDefinitions();

} // namespace qc::agent
