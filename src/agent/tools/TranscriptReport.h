#pragma once

#include "agent/tools/ToolCall.h"
#include "model/package/RecordingProject.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qc::agent {

// get_transcript's answer: the narration's sentences on both clocks with what happens on screen
// while each is said, optionally every word, how exact the word times are, the caption fixes in
// force, the language check, and the circle cues, cleanup suggestions and cuts that clip words.
// Transcribes the microphone (reporting progress, stopping when the call is cancelled) unless
// the stored transcript is still good. Writes nothing itself. Request thread.
Result<nlohmann::json, McpError> transcriptReport(const RecordingProject& project, const ToolCall& call);

// "word_times" for a transcript whose word times are the recogniser's: what the word-timing
// model is doing for `language` (downloading, with its size and progress, or not installed).
std::string approximateNote(const std::string& language);

} // namespace qc::agent
