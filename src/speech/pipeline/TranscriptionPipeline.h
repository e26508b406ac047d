#pragma once

#include "base/Result.h"
#include "model/package/RecordingProject.h"
#include "speech/models/ModelRequests.h"
#include "speech/pipeline/NarrationRecognizers.h"
#include "speech/transcript/SpeechControl.h"
#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/SpeechFailure.h"

#include <optional>
#include <string>

namespace qc::speech {

// Turns a recording's narration into a stored, word-timed transcript, or hands back the stored
// one while it is still good. `language`: "en", "fr" or none (the stored language, else the
// user's). `fresh` always transcribes again. The only writer of "transcript.cast", which it
// replaces atomically. A scratch copy of the microphone lives only for the call; a failed or
// cancelled call writes nothing and leaves no scratch file. `models` may be null (no downloads
// are started). `recognizers` null means the installed ones. The progress reported to `control`
// only rises, from 0 to 1. Slow: a worker thread; cancel through `control`.
Result<RecordingTranscript, SpeechFailure> transcribeRecording(const RecordingProject& project,
                                                               const std::optional<std::string>& language, bool fresh,
                                                               SpeechControl* control = nullptr,
                                                               ModelRequests* models = nullptr,
                                                               const NarrationRecognizers* recognizers = nullptr);

} // namespace qc::speech
