#pragma once

#include "agent/tools/settings/SettingsCall.h"

// The webcam's look and its layout over time.
namespace qc::agent::settings {

SettingsChange setCamera(SettingsCall& call);
SettingsChange setCameraLayout(SettingsCall& call);

} // namespace qc::agent::settings
