#pragma once

#include "agent/core/McpError.h"
#include "base/Result.h"
#include "platform/settings/Setting.h"

#include <nlohmann/json.hpp>

#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qc::agent {

using SetupParameters = std::vector<std::pair<std::string, std::string>>;

// How long the agent server waits for the running application: the first wait, then the
// number of one-second attempts after starting it.
inline constexpr DoubleSetting appLinkFirstWait{"agentLinkFirstWait", 2, 0.1, 60};
inline constexpr IntSetting appLinkAttempts{"agentLinkAttempts", 12, 1, 60};

// Asks the running application a question over the setup link and returns its answer (a JSON
// object). Posts the request, waits for the reply file; when nothing came, starts the
// application (only in a graphical session) and asks again once a second, always with the
// same request id and reply file. Fails with a sentence when nobody answered, or when `stop`
// was requested. The reply file is gone when this returns. Request thread.
Result<nlohmann::json, McpError> askApp(std::string_view question, const SetupParameters& parameters,
                                        std::stop_token stop);

// The parameters of set_recording_setup: "camera" and "microphone" when text; "camera_on",
// "microphone_on", "system_audio", "teleprompter" and "follow_voice" as "1" or "0" when
// booleans. Anything else is left out.
SetupParameters setupParameters(const nlohmann::json& arguments);

} // namespace qc::agent
