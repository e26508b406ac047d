#pragma once

// A script read aloud by espeak-ng (a voice and pace of the caller's choosing, US English at 150
// words a minute unless told), with the moment each word begins and ends in the sound, for
// replaying a reading through the voice-following road.

#include "teleprompter/script/ScriptDocument.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qc::teleprompter::test {

// A stretch of a reading: script sentences first … last (inclusive), or other talk.
struct ScriptSentences {
    int first = 0;
    int last = 0;
};
struct OtherTalk {
    std::string text;
};
using ReadingPiece = std::variant<ScriptSentences, OtherTalk>;

struct SpokenWord {
    int scriptWord = -1; // -1 for words that are not the script's
    double start = 0;
    double end = 0;
};

// Who reads, and into what: an espeak-ng voice at a pace, after a lead of silence, with or
// without a faint noise floor under it all (a real microphone's hiss; without one, the silence is
// digital silence, all zeros).
struct ReadingVoice {
    std::string name = "en-us";
    int wordsPerMinute = 150;
    double leadSeconds = 0;
    std::optional<double> noiseDbfs; // the floor's level, RMS against full scale
    double floorFrom = 0; // seconds of digital silence before the floor begins (a microphone opening)
};

struct SpokenReading {
    std::vector<float> at48k; // mono, as the sound server hands the microphone path
    std::vector<SpokenWord> words;
    double seconds() const { return double(at48k.size()) / 48000; }
    // When the script word was said, if it was.
    const SpokenWord* said(int scriptWord) const;
};

// The pieces read one after the other after the voice's lead, 2 s of silence after the last;
// none when espeak-ng or sox fails. `folder` takes the sound files made on the way.
std::optional<SpokenReading> speakReading(const ScriptDocument& document, const std::vector<ReadingPiece>& pieces,
                                          const std::filesystem::path& folder, const ReadingVoice& voice = {});

} // namespace qc::teleprompter::test
