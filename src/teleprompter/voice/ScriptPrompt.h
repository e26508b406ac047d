#pragma once

#include "teleprompter/script/ScriptDocument.h"

#include <QString>

namespace qc::teleprompter {

// What the windowed recogniser is told to expect: the spoken text of the sentence holding the
// word and of the two after it, on one line, at most `maxCharacters` long (cut at a space).
// The recogniser keeps only a few hundred tokens of a prompt, and a longer one slows each decode.
inline constexpr int promptSentences = 3;
inline constexpr int maxPromptCharacters = 400;
QString comingSentences(const ScriptDocument& document, int word);

} // namespace qc::teleprompter
