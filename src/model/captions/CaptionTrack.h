#pragma once

#include "model/look/CaptionSettings.h"
#include "model/look/TranscriptWord.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qc {

// The words a caption track is built from: the corrected transcript's sentences, each a list of
// timed words in recording seconds, and the filler stretches that subtitles leave out.
struct CaptionSource {
    std::vector<std::vector<TranscriptWord>> segments;
    // Closed recording-time ranges (lower, upper) of filler words.
    std::vector<std::pair<double, double>> fillers;
    bool operator==(const CaptionSource&) const = default;
};

// The subtitles of an edited video: the words that survive the edit on the output time line,
// grouped into short phrases shown one at a time. Built once, then only read, from any thread.
struct CaptionTrack {
    struct Word {
        std::string text; // as recognised, punctuation included
        double start = 0; // output seconds
        double end = 0;
        std::optional<WordStyle> style;
        bool operator==(const Word&) const = default;
    };
    struct Phrase {
        std::vector<Word> words; // at least one
        double start = 0;        // the first word's start
        double end = 0;          // when it leaves the screen
        bool operator==(const Phrase&) const = default;
    };

    std::vector<Phrase> phrases;

    CaptionTrack() = default;
    // `toOutput` maps a recording time onto the output, `isShown` says whether a recording time
    // survives the edit, `style` looks up a word's style by its recording start and end. The
    // functions are called only here.
    CaptionTrack(const CaptionSource& source, const std::function<double(double)>& toOutput,
                 const std::function<bool(double)>& isShown, int maxWords,
                 const std::function<std::optional<WordStyle>(double, double)>& style);

    // The phrase on screen at output time `t` (from its start, inclusive, to its end,
    // exclusive) with its position; none between phrases. Allocates nothing.
    std::optional<std::pair<int, const Phrase*>> phrase(double t) const;

    // The number of user-perceived characters of a text.
    static int characterCount(const std::string& text);
};

} // namespace qc
