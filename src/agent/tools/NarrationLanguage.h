#pragma once

#include "model/package/RecordingProject.h"
#include "speech/transcript/HeardLanguage.h"

#include <optional>

namespace qc::agent {

// The narration's language as the French speech model (Whisper) hears it in the microphone's
// sound, for the language check: judged on the first half minute of speech within the first
// three minutes of the take. Kept for each version of "screen.mov", so asking again about an
// unchanged take does not listen again. None without the model, without a microphone track,
// or without speech it takes for English or French (a failure is logged). Takes seconds the
// first time. Request thread.
std::optional<speech::HeardLanguage> narrationLanguage(const RecordingProject& project);

} // namespace qc::agent
