#pragma once

#include "platform/settings/Setting.h"

namespace qc::setup_settings {

// The setup window has been shown at least once.
inline constexpr BoolSetting setupShown{"setupShown", false};
// The set of agent applications (their names joined) whose needed update the user has already
// dealt with.
inline constexpr OptionalStringSetting agentUpdatePassed{"agentUpdatePassed"};
// The settings window's page chosen when it opens next; the AI agents page is "claude".
inline constexpr StringSetting settingsTab{"settingsTab", "recordings"};

} // namespace qc::setup_settings
