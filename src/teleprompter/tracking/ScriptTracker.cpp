#include "teleprompter/tracking/ScriptTracker.h"

#include "teleprompter/tracking/EnglishPronunciations.h"

#include <algorithm>
#include <cmath>

namespace qc::teleprompter {

std::string_view caseName(TrackingState state)
{
    switch (state) {
    case TrackingState::idle: return "idle";
    case TrackingState::following: return "following";
    case TrackingState::paraphrasing: return "paraphrasing";
    case TrackingState::offScript: return "offScript";
    case TrackingState::lost: return "lost";
    }
    return "idle";
}

namespace {

double hundredths(double value)
{
    return std::round(value * 100) / 100; // std::round takes halves away from zero
}

} // namespace

ScriptTracker::ScriptTracker(const ScriptDocument& document)
    : document_(document), index_(document_, tuning_.functionWordWeight), pace_(tuning_.defaultWordsPerSecond)
{
    if (document_.language == PrompterLanguage::english && !document_.words.empty()) {
        sounds_ = englishPronunciations();
        scriptPhones_.resize(document_.words.size());
    }
}

int ScriptTracker::positionWord() const
{
    const int count = int(document_.words.size());
    if (count == 0)
        return 0;
    return std::clamp(int(std::floor(position_)), 0, count - 1);
}

int ScriptTracker::unmatchedCount() const
{
    return int(heardAfter(tail(), std::max(matchedOrdinal_, inStepOrdinal_)).size());
}

std::optional<TrackingOutput> ScriptTracker::process(const TranscriptUpdate& update, const std::set<int>& ignoring)
{
    if (lastUpdateTime_ && (!lastTick_ || updatesSinceTick_ >= 10))
        advanceClocks(std::min(std::max(update.time - *lastUpdateTime_, 0.0), 2.0));
    lastUpdateTime_ = update.time;
    ++updatesSinceTick_;
    if (update.segmentID <= lastFinalSegment_)
        return std::nullopt;
    if (!currentSegment_ || *currentSegment_ != update.segmentID) {
        commitCurrent();
        currentSegment_ = update.segmentID;
    }
    std::vector<Heard> fresh;
    for (int i = 0; i < int(update.words.size()); ++i) {
        const HeardWord& word = update.words[i];
        if (ignoring.count(i) || word.normalized.isEmpty())
            continue;
        fresh.push_back({word.normalized, word.alternatives, word.confidence, false, 0});
    }
    keepOrdinals(fresh);
    const std::optional<std::int64_t> revised = revisedPlaceWords(fresh);
    if (!update.isFinal && !fresh.empty())
        fresh.back().partial = true;
    bool changed = fresh.size() != current_.size();
    for (std::size_t i = 0; !changed && i < fresh.size(); ++i)
        changed = fresh[i].word != current_[i].word;
    if (changed) {
        sinceSpeech_ = 0;
        if (!current_.empty())
            segmentVersions_.push_back(current_);
        if (segmentVersions_.size() > 12)
            segmentVersions_.erase(segmentVersions_.begin());
    }
    current_ = std::move(fresh);
    if (update.isFinal) {
        for (Heard& heard : current_)
            heard.partial = false;
        commitCurrent();
        lastFinalSegment_ = update.segmentID;
        currentSegment_.reset();
    }
    if (!changed) {
        if (update.isFinal)
            closeMisheardSentence();
        return std::nullopt;
    }
    track();
    if (revised && *revised > std::max(matchedOrdinal_, inStepOrdinal_)) {
        inStepOrdinal_ = *revised;
        unmatchedTalk_ = 0;
    }
    if (update.isFinal)
        closeMisheardSentence();
    applyTimers();
    return handOut();
}

void ScriptTracker::keepOrdinals(std::vector<Heard>& fresh)
{
    // A recogniser that revises one word re-sends the words after it unchanged: those are still
    // the words heard before, and keep their ordinals (so a word already used to place the
    // reader is never taken as new evidence). The words of the longest common subsequence of
    // the old and new lists keep theirs; every other new word gets the next ordinal.
    const std::size_t n = fresh.size();
    const std::size_t m = current_.size();
    std::vector<std::vector<std::uint16_t>> longest(n + 1, std::vector<std::uint16_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            longest[i][j] = fresh[i].word == current_[j].word
                ? std::uint16_t(longest[i + 1][j + 1] + 1)
                : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::vector<bool> kept(n, false);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (fresh[i].word == current_[j].word) {
            fresh[i].ordinal = current_[j].ordinal;
            kept[i] = true;
            ++i, ++j;
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    // A recogniser torn between two readings of an utterance goes back to one it gave up ("that is
    // all you'll goes to" → "that is all i open with" → "that is all you'll goes to"): the words
    // of the reading it goes back to are the sound heard before, and take back their ordinals, as
    // far as the new list repeats an earlier one of the segment word for word from its start.
    for (std::size_t i = 0; i < n; ++i) {
        if (kept[i])
            continue;
        for (auto v = segmentVersions_.rbegin(); v != segmentVersions_.rend() && !kept[i]; ++v) {
            if (v->size() <= i)
                continue;
            bool same = true;
            for (std::size_t k = 0; k <= i && same; ++k)
                same = (*v)[k].word == fresh[k].word && (k == i || (*v)[k].ordinal == fresh[k].ordinal);
            const std::int64_t ordinal = (*v)[i].ordinal;
            if (same && std::none_of(fresh.begin(), fresh.end(), [&](const Heard& h) { return h.ordinal == ordinal; })) {
                fresh[i].ordinal = ordinal;
                kept[i] = true;
            }
        }
        if (!kept[i])
            fresh[i].ordinal = nextOrdinal_++;
    }
}

std::optional<TrackingOutput> ScriptTracker::tick(double now)
{
    const double dt = lastTick_ ? std::min(std::max(now - *lastTick_, 0.0), 2.0) : 0.0;
    lastTick_ = now;
    updatesSinceTick_ = 0;
    advanceClocks(dt);
    applyTimers();
    if (!document_.words.empty() && sinceSpeech_ < 5) {
        const int s = document_.words[positionWord()].sentenceIndex;
        if (!meaning_)
            meaning_ = std::make_unique<MeaningMatcher>(document_, index_, tuning_);
        meaning_->prefetch({s, s + 1, s + 2, s + 3});
    }
    return handOut();
}

void ScriptTracker::reset(int toWord)
{
    position_ = double(std::clamp(toWord, 0, int(document_.words.size())));
    heardPosition_ = position_;
    state_ = TrackingState::idle;
    historyFloor_ = nextOrdinal_;
    matchedOrdinal_ = nextOrdinal_ - 1;
    inStepOrdinal_ = matchedOrdinal_;
    heldThePlace_ = false;
    committed_.clear();
    paraphraseSentence_.reset();
    pendingJump_.reset();
    lastOutput_.reset();
    sinceAdvance_ = 0;
    unmatchedTalk_ = 0;
    paceSamples_.clear();
}

void ScriptTracker::advanceClocks(double dt)
{
    if (dt <= 0)
        return;
    const double s = sinceSpeech_;
    // A clock that counts only while the heard words changed less than `window` ago counts the
    // part of the step before that window closed: a step longer than the window (a tick that
    // came late on a busy machine, or the words of a recogniser that fell behind reaching the
    // tracker all at once) is not all talk, nor all speaking time.
    const auto within = [&](double window) { return std::clamp(window - s, 0.0, dt); };
    const double speaking = within(tuning_.silenceAfter);
    clock_ += dt;
    speechClock_ += speaking;
    unmatchedTalk_ += within(tuning_.speechActiveWindow);
    sinceSpeech_ = s + dt;
    sinceAdvance_ += dt;
    if (speaking > 0 && state_ == TrackingState::paraphrasing && paraphraseSentence_) {
        const double end = document_.sentences[*paraphraseSentence_].lastWord + 1;
        if (position_ < end)
            position_ = std::min(position_ + speaking * pace_, end);
    }
}

void ScriptTracker::commitCurrent()
{
    placedInUtterance_ = false;
    guessHeldSince_.reset();
    segmentVersions_.clear();
    if (current_.empty())
        return;
    committed_.insert(committed_.end(), current_.begin(), current_.end());
    current_.clear();
    if (committed_.size() > 64)
        committed_.erase(committed_.begin(), committed_.end() - 64);
}

void ScriptTracker::applyTimers()
{
    if (state_ == TrackingState::lost)
        return;
    if (state_ != TrackingState::offScript && unmatchedTalk_ >= tuning_.offScriptAfter)
        checkMeaning(tail(), true);
    // A reader not found yet (since the start, or since the text was moved by hand) has left no
    // place to be off: words that match nothing yet are a first sentence misheard as often as
    // talk, and the panel goes on saying it listens for the reading to start.
    if (state_ == TrackingState::idle)
        return;
    // Talk off the script is told from the script misheard by lasting longer than a misheard
    // run can: more unmatched words than such a run holds.
    const int u = unmatchedCount();
    const int words = std::max(tuning_.offScriptMinWords, tuning_.misheardRunWords + 1);
    // Unmatched words that sound like the script's next words are the reader misheard for longer
    // than a run of words: the place holds, for a while.
    if (u >= words && unmatchedTalk_ >= tuning_.offScriptAfter && state_ == TrackingState::following
        && unmatchedTalk_ < tuning_.soundHoldUntil
        && soundsLikeTheNextWords(heardAfter(tail(), std::max(matchedOrdinal_, inStepOrdinal_))))
        return;
    // Talk that shares the words of the sentences at hand, a sentence said in other words that
    // too few of them make a paraphrase (no sentence encoder here to tell), is held as off the
    // script near the place: the reader is not sent to read a line to be found again.
    if (unmatchedTalk_ >= tuning_.lostAfter && u >= words && !nearThePlace())
        state_ = TrackingState::lost;
    else if (u >= words && unmatchedTalk_ >= tuning_.offScriptAfter)
        state_ = TrackingState::offScript;
    else
        return;
    paraphraseSentence_.reset();
}

double ScriptTracker::maxLead() const
{
    if (document_.words.empty())
        return 0;
    const ScriptSpan& sentence = document_.sentences[document_.words[positionWord()].sentenceIndex];
    if (position_ - sentence.firstWord < 0.01)
        return tuning_.sentenceStartLead;
    return std::max(std::min(sentence.lastWord + 1 - position_, tuning_.maxLeadWords), 0.0);
}

TrackingOutput ScriptTracker::output() const
{
    double p = position_;
    double paceOut = 0;
    double confidence = 0.1;
    const bool silent = sinceSpeech_ >= tuning_.silenceAfter;
    switch (state_) {
    case TrackingState::following:
        if (!silent) {
            paceOut = pace_;
            p += std::min(maxLead(), pace_ * (sinceAdvance_ + tuning_.recognizerLatency));
        } else if (lastOutput_ && lastOutput_->state == TrackingState::following && p < lastOutput_->wordPosition
                   && lastOutput_->wordPosition - p <= 2) {
            p = lastOutput_->wordPosition; // the display does not step back when the reader pauses
        }
        confidence = 0.6 + 0.4 * std::min(double(lastMatchWeight_) / 3, 1.0);
        break;
    case TrackingState::paraphrasing:
        if (!silent && paraphraseSentence_ && position_ < document_.sentences[*paraphraseSentence_].lastWord + 1)
            paceOut = pace_;
        confidence = 0.5;
        break;
    case TrackingState::offScript:
        confidence = 0.3;
        break;
    case TrackingState::idle:
    case TrackingState::lost:
        confidence = 0.1;
        break;
    }
    TrackingOutput result;
    result.wordPosition = hundredths(std::min(p, double(document_.words.size())));
    result.wordsPerSecond = hundredths(paceOut);
    result.state = state_;
    result.confidence = hundredths(confidence);
    // What was heard, not where a paraphrase has crept to: a word is shown as read once said.
    result.heardPosition = hundredths(std::min(heardPosition_, double(document_.words.size())));
    return result;
}

std::optional<TrackingOutput> ScriptTracker::handOut()
{
    const TrackingOutput fresh = output();
    if (lastOutput_ && *lastOutput_ == fresh)
        return std::nullopt;
    lastOutput_ = fresh;
    return fresh;
}

void ScriptTracker::recordPace()
{
    paceSamples_.emplace_back(speechClock_, position_);
    std::erase_if(paceSamples_, [this](const auto& sample) { return sample.first < speechClock_ - tuning_.paceWindow; });
    if (paceSamples_.empty())
        return;
    const auto& first = paceSamples_.front();
    const auto& last = paceSamples_.back();
    if (last.first - first.first < 1)
        return;
    const double slope = (last.second - first.second) / (last.first - first.first);
    const double clamped = std::clamp(slope, tuning_.minWordsPerSecond, tuning_.maxWordsPerSecond);
    pace_ += (clamped - pace_) * tuning_.paceSmoothing;
}

std::vector<QString> ScriptTracker::unmatchedWords(const std::vector<Heard>& heard) const
{
    std::vector<QString> words;
    for (const Heard& h : heardAfter(heard, matchedOrdinal_))
        words.push_back(h.word);
    return words;
}

ScriptTracker::Meaning ScriptTracker::meaningOf(std::vector<QString> words)
{
    Meaning result;
    if (words.size() > 12)
        words.erase(words.begin(), words.end() - 12);
    if (document_.words.empty())
        return result;
    const int g = paraphraseSentence_.value_or(document_.words[positionWord()].sentenceIndex);
    std::vector<int> candidates;
    for (int s = g; s <= std::min(g + tuning_.meaningSentencesAhead, int(document_.sentences.size()) - 1); ++s)
        candidates.push_back(s);
    if (!meaning_)
        meaning_ = std::make_unique<MeaningMatcher>(document_, index_, tuning_);
    // Words matching what the reader was heard to read of the sentence ("two" of "half past two",
    // heard again in the next sentence misheard) are no sign of it said in other words.
    const auto scores = meaning_->scores(words, candidates, int(std::floor(heardPosition_)));
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double value = std::max(0.9 * scores[i].overlap, scores[i].embedding.value_or(0));
        if (value > result.value) {
            result.value = value;
            result.sentence = candidates[i];
        }
        result.overlap = std::max(result.overlap, scores[i].overlap);
        result.scores.emplace_back(candidates[i], scores[i]);
    }
    result.words = std::move(words);
    return result;
}

bool ScriptTracker::nearThePlace()
{
    return meaningOf(unmatchedWords(tail())).overlap >= tuning_.nearPlaceOverlap;
}

void ScriptTracker::checkMeaning(const std::vector<Heard>& heard, bool force)
{
    std::vector<QString> words = unmatchedWords(heard);
    if (force) {
        if (int(words.size()) < tuning_.offScriptMinWords)
            return;
    } else if (int(words.size()) < tuning_.meaningMinWords || clock_ - lastMeaningCheck_ < tuning_.meaningInterval) {
        return;
    }
    lastMeaningCheck_ = clock_;
    if (document_.words.empty())
        return;
    const Meaning meaning = meaningOf(std::move(words));
    if (onMeaningCheck)
        onMeaningCheck(meaning.words, meaning.scores);
    const std::optional<int> best = meaning.sentence;
    if (!best || meaning.value < tuning_.meaningThreshold)
        return;
    if (!paraphraseSentence_ || *paraphraseSentence_ != *best) {
        paraphraseSentence_ = *best;
        const int first = document_.sentences[*best].firstWord;
        if (position_ < first) {
            position_ = first;
            sinceAdvance_ = 0;
        }
    }
    state_ = TrackingState::paraphrasing;
    unmatchedTalk_ = 0;
}

} // namespace qc::teleprompter
