#pragma once

#include "speech/transcript/RecordingTranscript.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the downloaded recognisers' timed tokens become the transcript's words. Pure functions, so
// the rules are tested without a model.
namespace qc::speech {

// Whether the UTF-8 text is all punctuation (Unicode punctuation categories); false when empty.
bool allPunctuation(std::string_view text);

// A Whisper token: times in hundredths of a second from the first sample.
struct WhisperToken {
    int id = 0;
    std::string text;
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
};

// Ids at or above `endOfText` are special and timestamp tokens and are skipped. A token with a
// leading space and a letter starts a word; any other continues the last word, and only tokens
// with a letter move its end. A new word lasts at least 0.02 s.
std::vector<RecordingTranscript::Word> whisperWords(const std::vector<WhisperToken>& tokens, int endOfText);

// A Parakeet token: its text opens a word when it begins with "▁" (U+2581) or a space; times in
// seconds from the first sample; the model's confidence from 0 to 1.
struct ParakeetToken {
    std::string text;
    double start = 0;
    double end = 0;
    float confidence = 0;
};

// The words kept, and how many were dropped as unsure: a mean confidence below 0.35 or a span
// over 2.5 s. Punctuation tokens join the word before them without moving its times.
std::pair<std::vector<RecordingTranscript::Word>, int> parakeetWords(const std::vector<ParakeetToken>& tokens);

} // namespace qc::speech
