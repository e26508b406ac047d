#pragma once

#include "speech/transcript/RecordingTranscript.h"
#include "speech/transcript/Spelling.h"

#include <string>
#include <utility>
#include <vector>

// Mending French transcripts in which a multilingual recogniser drifted into English for a few
// words: the English-looking stretches are replaced by what a French-only recogniser heard at
// the same time. Pure functions.
namespace qc::speech::french {

using Words = std::vector<RecordingTranscript::Word>;

// One flag per word: true when it looks English: a word only English uses, an English ending
// such as "n't", or, when `spelling` knows both English and French, a word of letters it spells
// right in English and wrong in French. Single letters are never English, except "i".
std::vector<bool> englishFlags(const Words& words, const Spelling& spelling = desktopSpelling());

// Closed index ranges of English-looking runs: flagged words at most 5 apart join one run, and
// a run needs at least 2 flagged words.
std::vector<std::pair<std::size_t, std::size_t>> englishRuns(const std::vector<bool>& flags);

// The longest k for which, with `atEnd`, the last k of `b` equal the first k of `a`; without
// it, the first k of `b` equal the last k of `a` (compared lower-cased, punctuation trimmed).
std::size_t overlap(const std::vector<std::string>& a, const std::vector<std::string>& b, bool atEnd);

struct Repair {
    std::vector<RecordingTranscript::Segment> segments;
    std::vector<std::pair<std::string, std::string>> changes; // old text, new text
};

// Replaces the English-looking runs of each segment with the French words heard in the same
// window, when those hold fewer English-looking words (both judged with `spelling`).
Repair repairedFrench(const std::vector<RecordingTranscript::Segment>& segments, const Words& french,
                      const Spelling& spelling = desktopSpelling());

} // namespace qc::speech::french
