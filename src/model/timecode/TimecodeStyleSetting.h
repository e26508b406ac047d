#pragma once

#include "model/timecode/Timecode.h"
#include "platform/settings/Setting.h"

namespace qc {

class SettingsStore;

// The user's choice of playhead readout, stored by raw value under "timecodeStyle"; absent or
// unknown reads as the timecode style.
extern const EnumSetting<Timecode::Style> timecodeStyleSetting;

// The chosen readout style in the given store (the application's own by default). Any thread.
Timecode::Style chosenTimecodeStyle(const SettingsStore& store);
Timecode::Style chosenTimecodeStyle();

} // namespace qc
