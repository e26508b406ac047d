// A reader who reads as written is now and then misheard for a few words in a row ("frame of
// your take" heard as "three or to"). When the words heard after such a run are the script's,
// in step with the place (about one script word per heard word since the last accepted match),
// the run was the script: the place moves on across it at once, and the talk is not counted as
// talk off the script. Matches too weak to move the place (a lone "the" in about the right
// place) still show that the reader is on the script up to them.
#include "teleprompter/tracking/ScriptTracker.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qc::teleprompter {

bool ScriptTracker::bridgeMisheardRun(const std::vector<Heard>& heard)
{
    // Lost, the place is too old to count words from; paraphrasing, it creeps with the pace.
    if (state_ == TrackingState::lost || state_ == TrackingState::paraphrasing || document_.words.empty())
        return false;
    const std::vector<Heard> run = heardAfter(heard, matchedOrdinal_);
    if (run.empty())
        return false;
    const int last = int(document_.words.size()) - 1;
    const int lo = std::min(int(std::floor(position_)), last);
    const int hi = std::min(last, lo + int(run.size()) + int(std::ceil(tuning_.readOnDrift)));
    // Centred where the run's last word would be, read in step: a "the" heard at the run's end
    // is the "the" the reader has got to, not one a few words back that costs no jump.
    const auto a = align(run, lo, hi, position_ + double(run.size()) - 1, false);
    if (!a)
        return false;

    // The matches in step: heard word r of the run on script word k, k − position ≈ r (or less,
    // by the surplus of short words a recogniser makes of a word misheard), each
    // after a misheard stretch short enough to be the script, from the last word already found
    // in step (or the last accepted match) on.
    std::vector<AlignedPair> inStep;
    int previous = -1;
    for (int r = 0; r < int(run.size()) && run[std::size_t(r)].ordinal <= inStepOrdinal_; ++r)
        previous = r;
    const auto inStepWith = [&](const AlignedPair& match) {
        const double ahead = double(match.scriptWord) - position_ - double(match.heard);
        return ahead <= tuning_.readOnDrift && ahead >= -tuning_.readOnDrift - tuning_.misheardSurplusWords;
    };
    for (std::size_t i = 0; i < a->matches.size(); ++i) {
        const AlignedPair& match = a->matches[i];
        if (!inStepWith(match))
            continue;
        if (match.heard - previous - 1 > tuning_.misheardRunWords) {
            // After a longer stretch, only two heard words on two script words in a row, one of
            // them a word of substance, show the reader in step again: a lone word is found in
            // talk about the script, and "with the" is the recogniser's guess at what follows as
            // often as words heard.
            const auto substance = [&](const AlignedPair& m) {
                return !index_.isFunctionWord[std::size_t(m.scriptWord)];
            };
            const AlignedPair* next = i + 1 < a->matches.size() ? &a->matches[i + 1] : nullptr;
            if (next == nullptr || next->heard != match.heard + 1 || next->scriptWord != match.scriptWord + 1
                || !inStepWith(*next) || !(substance(match) || substance(*next)))
                break;
        }
        inStep.push_back(match);
        previous = match.heard;
    }
    if (inStep.empty())
        return false;
    const AlignedPair& end = inStep.back();

    const std::optional<std::size_t> sure = lastSureMatch(inStep);
    float weight = 0;
    readingOn_ = true;
    if (sure) {
        const AlignedPair& to = inStep[*sure];
        const Heard& word = run[std::size_t(to.heard)];
        for (std::size_t i = 0; i <= *sure; ++i)
            weight += index_.weight[std::size_t(inStep[i].scriptWord)];
        const double target = to.scriptWord + coverage(word, to.scriptWord, to.similarity);
        // One word still being heard, a few words on and out of step by more than a word, is no
        // run bridged yet: talk meets the script as often ("oh, two" with the "two" four words
        // on), and the recogniser guesses at words to come ("on a three" while "release" is
        // said, two words before "three"). It carries the place once heard whole. A lone "the"
        // or "a" in step before it is no more evidence: only a sure match before it, or one it
        // follows in a row, is.
        const double outOfStep = std::abs(double(to.scriptWord) - position_ - double(to.heard));
        const bool inARow = *sure > 0 && to.heard == inStep[*sure - 1].heard + 1
            && to.scriptWord == inStep[*sure - 1].scriptWord + 1;
        const bool lone =
            !inARow && !lastSureMatch({inStep.begin(), inStep.begin() + std::ptrdiff_t(*sure)}).has_value();
        if (lone && word.partial && target - position_ > 2 && outOfStep > 1) {
            unmatchedTalk_ = 0;
            return false;
        }
        if (guessesPastSentenceEnd(to.scriptWord, word.ordinal, inStep, to.heard, run)) {
            unmatchedTalk_ = 0;
            return false;
        }
        takeMove(std::max(target, position_), word.ordinal, weight);
    }
    if (const Heard& word = run[std::size_t(end.heard)]; word.ordinal > std::max(inStepOrdinal_, matchedOrdinal_)) {
        inStepOrdinal_ = word.ordinal;
        unmatchedTalk_ = 0;
    }
    return sure.has_value();
}

// The end of a sentence is misheard as often as its middle ("for the timeline" heard as "that
// up to ah"), and then the reader pauses and the recogniser ends the utterance. When it ends on
// words that matched nothing, the reader having been heard in the sentence and so near its end
// that those words could have been its rest at the reader's pace, they were its rest: no talk off
// the script, and the place goes on to the next sentence, where the reader goes on and is found
// in step. Heard words are left where they were: the rest is dimmed once the reader is found.
void ScriptTracker::closeMisheardSentence()
{
    if (state_ != TrackingState::following || document_.words.empty() || unmatchedTalk_ <= 0)
        return;
    const std::vector<Heard> run = heardAfter(tail(), std::max(matchedOrdinal_, inStepOrdinal_));
    if (run.empty())
        return;
    const int last = int(document_.words.size()) - 1;
    const ScriptSpan& sentence = document_.sentences[document_.words[std::min(int(heardPosition_), last)].sentenceIndex];
    const double left = sentence.lastWord + 1 - heardPosition_;
    // The rest took the time since the reader was last placed, the unmatched words no longer
    // than the rest would at the reader's pace.
    const double took = std::max(unmatchedTalk_, sinceAdvance_);
    if (heardPosition_ <= sentence.firstWord || left > pace_ * took + 1.0 || unmatchedTalk_ > left / pace_ + 1.0)
        return;
    inStepOrdinal_ = run.back().ordinal;
    unmatchedTalk_ = 0;
}

// The recogniser revises what it heard, now and then the very words that placed the reader ("on
// a quiet day" made "so why do you" as the utterance ends). The words it puts where those stood
// are the same sound heard again, no talk after it: they count as found in step, when they are no
// more than the words they replace (more are talk begun after the place as often).
std::optional<std::int64_t> ScriptTracker::revisedPlaceWords(const std::vector<Heard>& fresh) const
{
    const auto carries = [&fresh](std::int64_t ordinal) {
        return std::any_of(fresh.begin(), fresh.end(), [ordinal](const Heard& h) { return h.ordinal == ordinal; });
    };
    const auto dropped = std::count_if(current_.begin(), current_.end(), [&](const Heard& h) {
        return h.ordinal >= historyFloor_ && h.ordinal <= matchedOrdinal_ && !carries(h.ordinal);
    });
    const std::vector<Heard> revised = heardAfter(fresh, matchedOrdinal_);
    if (dropped == 0 || revised.empty() || std::ptrdiff_t(revised.size()) > dropped)
        return std::nullopt;
    return revised.back().ordinal;
}

} // namespace qc::teleprompter
