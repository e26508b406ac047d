/*
 * Scores how far the heard content words turn up in each candidate sentence. The constructor
 * strips the sentences of function words once, and scoring compares heard words against those
 * stored lists. The embedding and cosine fields stay unset, and nothing stored changes after
 * construction.
 */
#include "teleprompter/tracking/MeaningMatcher.h"

#include "teleprompter/script/WordMatching.h"

#include <algorithm>

namespace qc::teleprompter {

MeaningMatcher::MeaningMatcher(const ScriptDocument& document, const ScriptIndex& index, const TrackerTuning&)
    : functionWords_(document.language == PrompterLanguage::french ? &WordMatching::frenchFunctionWords()
                                                                    : &WordMatching::functionWords())
{
    for (const ScriptSpan& sentence : document.sentences) {
        std::vector<ContentWord> content;
        for (int w = sentence.firstWord; w <= sentence.lastWord; ++w)
            if (!index.isFunctionWord[w])
                content.push_back({w, index.normalized[w]});
        // Pushed even when empty, so that an index here stays the sentence's index in the
        // document.
        sentenceContent_.push_back(std::move(content));
    }
    const int count = int(document.sentences.size());
    // At most eight sentences, spread evenly from the first: 20 sentences give 0, 2, 5, 7, 10, 12,
    // 15 and 17.
    const int k = std::min(count, 8);
    for (int i = 0; i < k; ++i) {
        const int s = count * i / k;
        if (backgroundSentences_.empty() || backgroundSentences_.back() != s)
            backgroundSentences_.push_back(s);
    }
}

void MeaningMatcher::prefetch(const std::vector<int>&) {}

std::vector<MeaningMatcher::Score> MeaningMatcher::scores(const std::vector<QString>& heard,
                                                          const std::vector<int>& candidates, int fromWord) const
{
    std::vector<QString> content;
    for (const QString& word : heard)
        if (WordMatching::characterCount(word) >= 2 && functionWords_->count(word.toStdString()) == 0)
            content.push_back(word);
    std::vector<Score> result;
    for (int s : candidates) {
        Score score;
        if (!content.empty() && s >= 0 && s < int(sentenceContent_.size())) {
            double sum = 0;
            for (const QString& word : content) {
                float best = 0;
                // Words in common, spelled alike: sound-alikes are the recogniser mishearing
                // (which the alignment weighs), and talk off the script is full of them.
                for (const ContentWord& script : sentenceContent_[s])
                    if (script.scriptWord >= fromWord)
                        best = std::max(best, WordMatching::spellingSimilarity(word, script.normalized));
                // Weaker likenesses add nothing, so many vague ones cannot pile up: three heard
                // words with bests 1.0, 0.9 and 0.5 give 1.9 / 3, about 0.63.
                if (best >= 0.8f)
                    sum += best;
            }
            // One word in common says nothing of a sentence's meaning: the overlap counts at
            // least two content words.
            score.overlap = sum / double(std::max<std::size_t>(content.size(), 2));
        }
        // Pushed for an out-of-range candidate too, with overlap 0, so results line up with the
        // candidates one to one.
        result.push_back(score);
    }
    return result;
}

} // namespace qc::teleprompter
