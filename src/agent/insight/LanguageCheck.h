#pragma once

#include "speech/transcript/HeardLanguage.h"
#include "speech/transcript/RecordingTranscript.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qc::agent {

// Whether a transcript reads as the language it was made in (English or French): the share of
// that language's common words, how likely the text is the other language, the sentences that
// read oddly, a verdict and what the agent should do next. Reads nothing but what it is given;
// never fails.
//
// The text alone cannot tell speech in the other language that a recogniser wrote down as
// words of its own (the desktop recogniser's English from French speech reads as English).
// `sound`, the narration's language as a model heard it in the sound, when one could: sound
// that is clearly the other language makes the verdict that language, whatever the text reads
// like. The answer says which way it judged ("judged_by": "text", or "text and sound" with
// "sounds_as_" + the other code, how likely the sound is the other language).
nlohmann::json languageCheck(const speech::RecordingTranscript& transcript,
                             const std::optional<speech::HeardLanguage>& sound = std::nullopt);

// A text's words: lower-cased, split at everything that is neither a letter nor an apostrophe
// (' or ’), with ’ written '.
std::vector<std::string> spokenWords(std::string_view text);

// How likely `text` is in `other` ("en" or "fr") rather than the other of the two, 0...1, as a
// statistical language identifier judges the text as written; 0 when it finds neither language.
double otherLanguageShare(std::string_view text, std::string_view other);

} // namespace qc::agent
