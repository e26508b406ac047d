#pragma once

#include "speech/transcript/RecordingTranscript.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace qc::agent {

// Whether a transcript reads as the language it was made in (English or French): the share of
// that language's common words, how likely the text is the other language, the sentences that
// read oddly, a verdict and what the agent should do next. Reads nothing but the transcript;
// never fails.
nlohmann::json languageCheck(const speech::RecordingTranscript& transcript);

// A text's words: lower-cased, split at everything that is neither a letter nor an apostrophe
// (' or ’), with ’ written '.
std::vector<std::string> spokenWords(std::string_view text);

// How likely `text` is in `other` ("en" or "fr") rather than the other of the two, 0...1, as a
// statistical language identifier judges the text as written; 0 when it finds neither language.
double otherLanguageShare(std::string_view text, std::string_view other);

} // namespace qc::agent
