#pragma once

#include "model/package/RecordingProject.h"
#include "speech/pipeline/NarrationRecognizers.h"
#include "speech/transcript/SpeechFailure.h"
#include "speech/transcript/RecordingTranscript.h"

#include <optional>
#include <string>

namespace qc::speech {

// The recogniser names stored in a transcript's "engine".
inline constexpr const char* parakeetEngine = "parakeet";
inline constexpr const char* whisperEngine = "whisper";
inline constexpr const char* systemEngine = "system";

// Whether the system recogniser is installed at all (its English model is present).
bool systemRecognizerInstalled();

// The recogniser that transcribing `language` would use now: "whisper", "system" or "parakeet".
std::string bestEngine(const std::string& language);

// Whether narration in `language` can be transcribed with `recognizers` (none: the installed
// ones), as `transcribeRecording` routes it: French needs Whisper (unless the desktop recogniser
// is preferred) or Parakeet, as the desktop recogniser hears English only. English always can
// (Parakeet is fetched when nothing else hears it).
bool canTranscribe(const std::string& language, const NarrationRecognizers* recognizers = nullptr);
// Why `canTranscribe` refuses `language`, in a sentence that says what to do: the French model
// is missing, or it is installed while the desktop recogniser is preferred.
SpeechFailure untranscribable(const std::string& language, const NarrationRecognizers* recognizers = nullptr);

// The stored transcript when it is as good as a new one would be: version 9, in `language`
// (none: any), aligned or without an installed aligner for its language, and made by the
// recogniser that would be used now (an absent engine counts as "system"). Any thread.
std::optional<RecordingTranscript> cachedTranscript(const RecordingProject& project,
                                                    const std::optional<std::string>& language);

} // namespace qc::speech
