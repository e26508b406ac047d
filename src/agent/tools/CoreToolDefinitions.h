#pragma once

#include <nlohmann/json.hpp>

namespace qc::agent {

// A property of an input schema: its JSON type and what it means.
nlohmann::json described(const char* type, const char* description);
// {"name", "description", "inputSchema"} for a tool whose arguments are an object of `properties`,
// of which `required` (an array of names, when given) must be present.
nlohmann::json describeTool(const char* name, const char* description, nlohmann::json properties,
                            nlohmann::json required = nullptr);

// The argument schemas every family shares.
const nlohmann::json& idSchema();
// Times in recording seconds unless "output" is given.
const nlohmann::json& timebaseSchema();
// Times in seconds of the edited video unless "source" is given.
const nlohmann::json& outputTimebaseSchema();

// The ten core tools, in the order tools/list gives them.
const nlohmann::json& coreToolDefinitions();

} // namespace qc::agent
