#pragma once

#include "agent/tools/settings/SettingsCall.h"

// The narration's language and the fixes of misheard words.
namespace qc::agent::settings {

SettingsChange setLanguage(SettingsCall& call);
std::string setLanguageAnswer(SettingsCall& call);
SettingsChange fixTranscript(SettingsCall& call);
std::string fixTranscriptAnswer(SettingsCall& call);

} // namespace qc::agent::settings
