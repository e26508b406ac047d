#pragma once

#include <nlohmann/json.hpp>

namespace qc::agent {

// The argument schemas every family shares.
const nlohmann::json& idSchema();
// Times in recording seconds unless "output" is given.
const nlohmann::json& timebaseSchema();
// Times in seconds of the edited video unless "source" is given.
const nlohmann::json& outputTimebaseSchema();

// The ten core tools, in the order tools/list gives them.
const nlohmann::json& coreToolDefinitions();

} // namespace qc::agent
