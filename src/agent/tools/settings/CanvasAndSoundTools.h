#pragma once

#include "agent/tools/settings/SettingsCall.h"

#include <array>
#include <string_view>

// The output frame and its look, and the sound effects and track volumes.
namespace qc::agent::settings {

// The size words the canvas tool takes, in the order its schema lists them.
inline constexpr std::array<std::string_view, 6> sizeWords{"original", "1080p", "4k", "vertical", "square", "custom"};
inline constexpr std::array<int, 5> frameRates{24, 25, 30, 50, 60};

SettingsChange setCanvas(SettingsCall& call);
SettingsChange setSound(SettingsCall& call);

} // namespace qc::agent::settings
