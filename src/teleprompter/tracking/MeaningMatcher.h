#pragma once

#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/script/ScriptIndex.h"
#include "teleprompter/tracking/TrackingTypes.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qc::teleprompter {

// Recognises a script sentence said in other words, by the overlap of content words (with the
// graded word similarity). No sentence encoder is available on this system, so the embedding
// side of a score is always absent and the overlap alone decides.
class MeaningMatcher {
public:
    struct Score {
        std::optional<double> embedding;
        std::optional<double> cosine;
        double overlap = 0;
    };

    MeaningMatcher(const ScriptDocument& document, const ScriptIndex& index, const TrackerTuning& tuning);

    // Would compute one missing sentence vector; without an encoder there is none to compute.
    void prefetch(const std::vector<int>& sentences);
    // Each candidate sentence's words from script word `fromWord` on: the words of a sentence
    // already heard read as written say nothing of its being said in other words.
    std::vector<Score> scores(const std::vector<QString>& heard, const std::vector<int>& candidates,
                              int fromWord = 0) const;

    const std::vector<int>& backgroundSentences() const { return backgroundSentences_; }

private:
    struct ContentWord {
        int scriptWord = 0;
        QString normalized;
    };
    std::vector<std::vector<ContentWord>> sentenceContent_;
    const std::unordered_set<std::string>* functionWords_;
    std::vector<int> backgroundSentences_;
};

} // namespace qc::teleprompter
