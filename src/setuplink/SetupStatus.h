#pragma once

#include "setuplink/SetupTarget.h"

#include <nlohmann/json.hpp>

namespace qc::setuplink {

// The status the setup link answers with: "app", "camera", "capture", "microphone",
// "permissions", "recording", "system_audio" and "teleprompter", without "notes".
nlohmann::json currentStatus(const SetupTarget& target);

} // namespace qc::setuplink
