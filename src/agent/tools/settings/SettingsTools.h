#pragma once

#include "agent/tools/ToolFamily.h"

#include <string_view>

namespace qc::agent {

// The settings tools (webcam, subtitles, transcript, sound, canvas, the settings summary and
// the whole-video export): their definitions and their dispatcher, which declines every other
// name. A change is saved through the edit store's merge (into the batch's held document while
// a batch runs), logged, and answered with the settings as they now are. Request thread.
const ToolFamily& settingsToolFamily();

// The opening of a settings tool's reply, before the settings summary.
inline constexpr std::string_view savedNowSentence =
    "Saved. If the project is open in Quellcast it updates there (Ctrl+Z undoes it). Now:\n";

} // namespace qc::agent
