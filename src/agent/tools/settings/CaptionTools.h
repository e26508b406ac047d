#pragma once

#include "agent/tools/settings/SettingsCall.h"

// The subtitles: whether they show and how they look, and words styled on their own.
namespace qc::agent::settings {

// Turning the subtitles on first makes sure a transcript in their language exists.
SettingsChange setCaptions(SettingsCall& call);
SettingsChange styleWords(SettingsCall& call);
// The answer of style_words once saved: the words it touched and the styled words now.
std::string styleWordsAnswer(SettingsCall& call);

// The narration's transcript made or brought to `language` (none: the stored one's or the
// user's); the request's stop cancels it. Its failure is the transcriber's sentence.
Result<speech::RecordingTranscript, McpError> ensureTranscript(const RecordingProject& project,
                                                              const std::optional<std::string>& language, bool fresh,
                                                              const std::stop_token& stop);

// The sentence added when the subtitles are off.
inline constexpr std::string_view subtitlesOff = " (subtitles are off: set_captions enabled: true shows them)";

} // namespace qc::agent::settings
