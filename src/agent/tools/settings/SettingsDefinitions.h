#pragma once

#include <nlohmann/json.hpp>

namespace qc::agent::settings {

// The settings tools' definitions, in the order tools/list gives them.
const nlohmann::json& settingsDefinitions();

} // namespace qc::agent::settings
