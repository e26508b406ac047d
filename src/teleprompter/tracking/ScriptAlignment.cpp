// The alignment step of the tracker: the latest heard words against a window of the script,
// and the rules that decide whether an alignment may move the reading position.
#include "teleprompter/tracking/ScriptTracker.h"

#include "teleprompter/script/SpokenNumbers.h"
#include "teleprompter/script/WordMatching.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qc::teleprompter {

namespace {

// A heard word cut short: the script word begins with it. The credit it earns, or none.
std::optional<std::pair<float, double>> cutShortCredit(const QString& heard, const QString& script)
{
    const int h = WordMatching::characterCount(heard);
    const int s = WordMatching::characterCount(script);
    if (h < 2 || h >= s || !script.startsWith(heard))
        return std::nullopt;
    const double ratio = double(h) / double(s);
    return std::make_pair(float(0.55 + 0.4 * ratio), ratio);
}

} // namespace

std::vector<ScriptTracker::Heard> ScriptTracker::tail() const
{
    std::vector<Heard> all = committed_;
    all.insert(all.end(), current_.begin(), current_.end());
    if (int(all.size()) > tuning_.heardWindow)
        all.erase(all.begin(), all.end() - tuning_.heardWindow);
    std::erase_if(all, [this](const Heard& h) { return h.ordinal < historyFloor_; });
    return all;
}

std::vector<ScriptTracker::Heard> ScriptTracker::heardAfter(const std::vector<Heard>& heard, std::int64_t ordinal)
{
    // Ordinals grow in the order words were first heard, but a word revised among words heard
    // before it gets a new one: "ah but to keep your" revised to "button to keep your" puts
    // "button" before "your". What comes after a word in the list was heard after it.
    auto last = std::find_if(heard.rbegin(), heard.rend(), [ordinal](const Heard& h) { return h.ordinal <= ordinal; });
    return {last.base(), heard.end()};
}

int ScriptTracker::backFloor() const
{
    if (document_.words.empty())
        return 0;
    const int s = document_.words[positionWord()].sentenceIndex;
    return document_.sentences[std::max(s - tuning_.maxBackSentences, 0)].firstWord;
}

void ScriptTracker::track()
{
    const std::vector<Heard> heard = tail();
    if (heard.empty() || document_.words.empty())
        return;
    const auto started = std::chrono::steady_clock::now();
    const int c = int(std::floor(position_));
    const int last = int(document_.words.size()) - 1;
    const bool wide = state_ == TrackingState::offScript || state_ == TrackingState::lost
        || unmatchedTalk_ >= tuning_.widenSearchAfter;
    const int b = document_.words[std::min(c, last)].blockIndex;
    const int blockB = std::min(b + tuning_.wideBlocksAhead, int(document_.blocks.size()) - 1);
    const int wideHi = std::min(last, std::max(c + tuning_.wideMinAhead, document_.blocks[blockB].lastWord));
    int lo = 0;
    int hi = 0;
    if (wide) {
        lo = std::max(0, c - tuning_.wideBehind);
        hi = wideHi;
    } else {
        lo = std::max(0, c - tuning_.windowBehind);
        hi = std::min(last, c + tuning_.windowAhead);
    }
    lo = std::max(lo, backFloor());

    readingOn_ = false;
    [&] {
        const auto a = align(heard, lo, hi, c, state_ == TrackingState::lost);
        if (a && accept(*a, heard))
            return;
        if (bridgeMisheardRun(heard))
            return;
        // The words heard since the place's last: words the recogniser revised among those
        // already used (the "the save button" it made of "that i you bought" as the utterance
        // ended) are sound placed before, heard again, and no reader going back to re-read them.
        const std::vector<Heard> unmatched = heardAfter(heard, matchedOrdinal_);
        // Words that matched the script word for word, just ahead or at a move that waits for a
        // second alignment to confirm it, are not checked for a paraphrase: a reader who reads
        // as written must not be taken for one who says it in other words.
        if (int(unmatched.size()) < tuning_.offScriptMinWords) {
            if (!readingOn_)
                checkMeaning(heard, false);
            return;
        }
        const auto retry = align(unmatched, std::max(c - tuning_.wideBehind, backFloor()), wideHi, c, true);
        if ((!retry || !accept(*retry, unmatched)) && !readingOn_)
            checkMeaning(heard, false);
    }();
    lastAlignmentMicros_ =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count())
        / 1000.0;
}

std::shared_ptr<ScriptTracker::SimilarityRow> ScriptTracker::similarityRow(const Heard& heard)
{
    QString key = heard.word;
    if (!heard.alternatives.empty()) {
        QStringList parts{heard.word};
        for (const QString& alternative : heard.alternatives)
            parts << alternative;
        key = parts.join('|');
    }
    if (auto it = simCache_.constFind(key); it != simCache_.constEnd())
        return it.value();
    if (simCache_.size() > 400)
        simCache_.clear();
    auto row = std::make_shared<SimilarityRow>();
    row->values.assign(index_.vocabulary.size(), -1.0f);
    simCache_.insert(key, row);
    return row;
}

std::optional<ScriptTracker::Alignment> ScriptTracker::align(const std::vector<Heard>& heard, int lo, int hi,
                                                             double center, bool relaxedPrior)
{
    const int n = int(heard.size());
    const int m = hi - lo + 1;
    if (n == 0 || m < 1)
        return std::nullopt;
    std::vector<float> wh(n);
    for (int i = 0; i < n; ++i) {
        const float recency = std::pow(tuning_.recencyDecay, float(n - 1 - i));
        wh[i] = recency * (heard[i].confidence ? 0.6f + 0.4f * *heard[i].confidence : 1.0f);
    }
    std::vector<std::vector<float>> S(n, std::vector<float>(m, 0));
    // Heard words that go on saying a number written in digits ("four hundred and four" for
    // "404"): no extra words while the number is being said.
    std::vector<std::vector<bool>> saysNumber(n, std::vector<bool>(m, false));
    for (int j = 0; j < m; ++j)
        if (const QString& v = index_.normalized[lo + j]; !v.isEmpty() && v.front().isDigit())
            for (int i = 0; i < n; ++i)
                saysNumber[i][j] = heard[i].word == QLatin1String("and") || SpokenNumbers::isPartOf(heard[i].word, v);
    for (int i = 0; i < n; ++i) {
        const auto row = similarityRow(heard[i]);
        for (int j = 0; j < m; ++j) {
            const int id = index_.vocabID[lo + j];
            float& value = row->values[id];
            if (value < 0) {
                const QString& v = index_.vocabulary[id];
                float r = WordMatching::similarity(heard[i].word, v);
                for (const QString& alternative : heard[i].alternatives)
                    r = std::max(r, 0.92f * WordMatching::similarity(alternative, v));
                value = r;
            }
            S[i][j] = value;
            if (heard[i].partial)
                if (auto credit = cutShortCredit(heard[i].word, index_.normalized[lo + j]))
                    S[i][j] = std::max(S[i][j], credit->first);
        }
    }
    std::vector<std::vector<float>> D(n + 1, std::vector<float>(m + 1, 0));
    std::vector<std::vector<int>> K(n + 1, std::vector<int>(m + 1, 0));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const float V = wh[i - 1];
            const float s = S[i - 1][j - 1];
            const float w = index_.weight[lo + j - 1];
            const float c = std::min(w, 1.0f);
            const float g = s >= tuning_.matchThreshold ? (s - 0.4f) * V * w / 0.6f : -tuning_.mismatchPenalty * V * c;
            const float diagonal = D[i - 1][j - 1] + g;
            const float t = std::max(diagonal, 0.0f);
            const float up = D[i - 1][j] - (saysNumber[i - 1][j - 1] ? 0.0f : tuning_.extraWordPenalty * V);
            const float left = D[i][j - 1] - tuning_.skippedWordPenalty * c;
            D[i][j] = std::max({t, up, left});
            if (left > std::max(t, up))
                K[i][j] = 3;
            else if (up > t)
                K[i][j] = 2;
            else if (diagonal > 0)
                K[i][j] = 1;
            else
                K[i][j] = 0;
        }
    }
    const double J = relaxedPrior ? tuning_.jumpCost / 2 : tuning_.jumpCost;
    int endColumn = -1;
    double bestScore = 0.0001;
    for (int j = 1; j <= m; ++j) {
        if (D[n][j] <= 0)
            continue;
        const double d = double(lo + j) - center;
        double cost = 0;
        if (d > tuning_.freeAhead)
            cost = J * std::log2((d - tuning_.freeAhead) / tuning_.jumpScale + 1);
        else if (d < -tuning_.freeBehind)
            cost = J * tuning_.backJumpFactor * std::log2((-tuning_.freeBehind - d) / tuning_.jumpScale + 1);
        const double score = double(D[n][j]) - cost;
        if (score > bestScore) {
            bestScore = score;
            endColumn = j;
        }
    }
    if (endColumn < 0)
        return std::nullopt;
    Alignment result;
    result.endScore = float(bestScore);
    bool matched = false;
    int i = n;
    int j = endColumn;
    while (i >= 1 && j >= 1) {
        const int kind = K[i][j];
        if (kind == 1) {
            if (S[i - 1][j - 1] >= tuning_.matchThreshold) {
                if (!matched) {
                    matched = true;
                    result.lastHeard = i - 1;
                    result.lastScriptWord = lo + j - 1;
                    result.lastSimilarity = S[i - 1][j - 1];
                    result.lastCoverage = coverage(heard[i - 1], lo + j - 1, S[i - 1][j - 1]);
                }
                result.matches.push_back({i - 1, lo + j - 1, S[i - 1][j - 1]});
                // Evidence for a move comes from the recent heard words that no accepted
                // alignment has used: words that put the reader where they are now would
                // otherwise carry a stray match far ahead along with them.
                if (i - 1 >= n - 5 && unusedByAMove(heard[i - 1])) {
                    ++result.recentMatches;
                    result.recentWeight += index_.weight[lo + j - 1];
                }
            }
            --i;
            --j;
        } else if (kind == 2) {
            --i;
        } else if (kind == 3) {
            --j;
        } else {
            break;
        }
    }
    if (!matched)
        return std::nullopt;
    std::reverse(result.matches.begin(), result.matches.end());
    return result;
}

std::optional<std::size_t> ScriptTracker::lastSureMatch(const std::vector<AlignedPair>& matches) const
{
    // A word of substance heard clearly, or two heard words on two script words in a row, shows
    // a reader reading there; a lone "the" or "for" is found a few words on in almost any script.
    std::optional<std::size_t> sure;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const AlignedPair& m = matches[i];
        const bool clear = !index_.isFunctionWord[std::size_t(m.scriptWord)] && m.similarity >= 0.85f;
        const bool inARow =
            i > 0 && m.heard == matches[i - 1].heard + 1 && m.scriptWord == matches[i - 1].scriptWord + 1;
        if (clear || inARow)
            sure = i;
    }
    return sure;
}

std::size_t ScriptTracker::carriedMatch(const std::vector<AlignedPair>& matches) const
{
    // A last match that skips more script words than heard words since the one before it is a
    // jump on one word's evidence ("you chose that" with "that" taken for "today", five words
    // on): it carries nothing.
    std::size_t end = matches.size() - 1;
    const auto jumps = [&](std::size_t i) {
        const int script = matches[i].scriptWord - matches[i - 1].scriptWord;
        const int heard = matches[i].heard - matches[i - 1].heard;
        return double(script - heard) > tuning_.readOnDrift;
    };
    while (end > 0 && jumps(end))
        --end;
    // Matches after the last sure one do not carry the place on over the script words they skip
    // ("you chose that far" for "you chose before. That is all for" stays after "chose").
    const std::vector<AlignedPair> upTo(matches.begin(), matches.begin() + std::ptrdiff_t(end) + 1);
    const auto sure = lastSureMatch(upTo);
    if (sure && *sure < end && matches[*sure + 1].scriptWord > matches[*sure].scriptWord + 1)
        end = *sure;
    return end;
}

double ScriptTracker::coverage(const Heard& heard, int scriptWord, float similarity) const
{
    // Only a match that rests on the credit of a word cut short covers less than the whole word.
    if (heard.partial)
        if (auto credit = cutShortCredit(heard.word, index_.normalized[scriptWord]))
            if (similarity <= credit->first)
                return credit->second;
    return 1;
}

bool ScriptTracker::inStepFarEnough(const Alignment& a) const
{
    // A reader who went elsewhere in the script reads on from there word by word: the matches
    // that carry a far move are as many heard words apart as script words. Words scattered over
    // the script ("yellow" eight words before "the clip", heard one after the other) are the
    // recogniser's garbage meeting the script by chance.
    int count = 0;
    float weight = 0;
    for (const AlignedPair& m : a.matches) {
        if (m.heard < a.lastHeard - 4)
            continue;
        const double drift = double(a.lastScriptWord - m.scriptWord) - double(a.lastHeard - m.heard);
        if (std::abs(drift) <= tuning_.readOnDrift) {
            ++count;
            weight += index_.weight[std::size_t(m.scriptWord)];
        }
    }
    return count >= tuning_.jumpMinMatches && weight >= tuning_.jumpMinWeight;
}

bool ScriptTracker::accept(const Alignment& given, const std::vector<Heard>& heard)
{
    // The move ends where the matches show the reader reading (see `carriedMatch`).
    Alignment a = given;
    if (const std::size_t end = carriedMatch(a.matches); end + 1 < a.matches.size()) {
        const AlignedPair& m = a.matches[end];
        a.lastHeard = m.heard;
        a.lastScriptWord = m.scriptWord;
        a.lastSimilarity = m.similarity;
        a.lastCoverage = coverage(heard[std::size_t(m.heard)], m.scriptWord, m.similarity);
    }
    const Heard& last = heard[a.lastHeard];
    const std::int64_t o = last.ordinal;
    if (o < matchedOrdinal_ || (o == matchedOrdinal_ && !last.partial))
        return false;
    const double target = a.lastCoverage < 1 ? a.lastScriptWord + a.lastCoverage : a.lastScriptWord + 1.0;
    if (a.lastScriptWord < backFloor())
        return false;
    const double d = target - position_;
    const bool searching = state_ == TrackingState::offScript || state_ == TrackingState::lost;
    int fresh = 0;
    for (const Heard& h : heard)
        if (h.ordinal > matchedOrdinal_ || (h.ordinal == matchedOrdinal_ && heldThePlace_))
            ++fresh;
    // Rejected for want of evidence, a match at the reader's place or just ahead still shows a
    // reader reading on (or the recogniser sending words already read again, revised).
    if (d >= -tuning_.freeBehind && d <= tuning_.smallStep)
        readingOn_ = true;
    if (!searching && d >= -tuning_.freeBehind && d <= tuning_.smallStep && fresh <= 3) {
        // Evidence for a step on is what was heard of the words from the place on: a word read
        // already, heard again as the recogniser revised it ("third" made "first" at the end of
        // an utterance), says where the reader was, not that they read on.
        const int ahead = matchesFromThePlace(a, heard);
        // A lone close match carries a step over words only when it is a word of substance, and
        // so does a step that ends on a match: a "the" or "and" is found a few words on in
        // almost any script, and would carry the place over words yet to be said.
        const bool endsOnFunctionWord = index_.isFunctionWord[std::size_t(a.lastScriptWord)];
        const bool sure = a.lastSimilarity >= 0.85f && !endsOnFunctionWord;
        if (!(d <= 1.5 || sure || (ahead >= 2 && !endsOnFunctionWord)))
            return false;
        // A lone word still being heard, a few words on, is as often the recogniser's guess at a
        // word to come ("path" while "status" is said, two words before it), or talk meeting the
        // script (the "two" of "oh, two" four words on): it carries the place over unsaid words
        // once it is heard whole.
        if (d > 2 && ahead < 2 && last.partial) {
            readingOn_ = true;
            return false;
        }
        // Nor does a lone "the" carry it into the next sentence: in the pause at a full stop the
        // recogniser often hears the next sentence's first word before it is said.
        const int sentence = document_.words[std::size_t(a.lastScriptWord)].sentenceIndex;
        const bool opensSentence = a.lastScriptWord == document_.sentences[std::size_t(sentence)].firstWord;
        if (endsOnFunctionWord && opensSentence && a.lastScriptWord >= position_ && ahead < 2)
            return false;
    } else if (d >= -2 && d <= tuning_.bigJump) {
        if (a.recentMatches < tuning_.midJumpMinMatches || a.recentWeight < tuning_.midJumpMinWeight) {
            if (readsOnInARow(a.matches, heard))
                readingOn_ = true;
            return false;
        }
    } else if (d >= -tuning_.restartBack && d < -2) {
        if (a.recentMatches < tuning_.midJumpMinMatches || a.recentWeight < tuning_.restartMinWeight)
            return false;
    } else if (a.recentMatches < tuning_.jumpMinMatches || a.recentWeight < tuning_.jumpMinWeight
               || !inStepFarEnough(a)) {
        return false;
    }
    if (tuning_.confirmJumps) {
        const bool atOnce = (d >= -2 && d <= 4)
            || (a.recentMatches >= tuning_.strongJumpMatches && a.recentWeight >= tuning_.strongJumpWeight);
        if (!atOnce) {
            // Each of these waits for a later alignment to agree: the heard words matched the
            // script, so they are no talk off the script.
            if (!pendingJump_) {
                pendingJump_ = PendingJump{target, o};
                readingOn_ = true;
                unmatchedTalk_ = 0;
                return false;
            }
            if (pendingJump_->ordinal >= o) {
                readingOn_ = true;
                return false;
            }
            const double drift = (target - pendingJump_->target) - double(o - pendingJump_->ordinal);
            if (std::abs(drift) > tuning_.readOnDrift) {
                pendingJump_ = PendingJump{target, o};
                readingOn_ = true;
                unmatchedTalk_ = 0;
                return false;
            }
            // A confirmation shows the reader reading on past the place proposed. A later
            // ordinal alone does not: a word that dropped out of the recogniser's partial words
            // and came back, or a word cut short heard whole, gets a new ordinal and lands on
            // the same place again, which is the same evidence heard twice.
            if (target - pendingJump_->target < 0.5) {
                readingOn_ = true;
                return false;
            }
        }
    }
    if (d <= tuning_.bigJump && guessesPastSentenceEnd(a.lastScriptWord, o, a.matches, a.lastHeard, heard)) {
        readingOn_ = true;
        unmatchedTalk_ = 0;
        return false;
    }
    takeMove(target, o, a.recentWeight);
    return true;
}

int ScriptTracker::matchesFromThePlace(const Alignment& a, const std::vector<Heard>& heard) const
{
    // As `Alignment::recentMatches`, of the script words from the place's on.
    const int place = int(std::floor(position_));
    const int recent = int(heard.size()) - 5;
    int count = 0;
    for (const AlignedPair& m : a.matches)
        if (m.heard >= recent && unusedByAMove(heard[std::size_t(m.heard)]) && m.scriptWord >= place)
            ++count;
    return count;
}

bool ScriptTracker::unusedByAMove(const Heard& h) const
{
    return h.ordinal > matchedOrdinal_ || (h.ordinal == matchedOrdinal_ && (h.partial || heldThePlace_));
}

bool ScriptTracker::readsOnInARow(const std::vector<AlignedPair>& matches, const std::vector<Heard>& heard) const
{
    // Two new heard words on two script words in a row, a few words on: the script read, too
    // little of it yet to move the place, and no sentence said in other words.
    for (std::size_t i = 1; i < matches.size(); ++i) {
        const AlignedPair& m = matches[i];
        const AlignedPair& before = matches[i - 1];
        if (m.heard == before.heard + 1 && m.scriptWord == before.scriptWord + 1
            && unusedByAMove(heard[std::size_t(before.heard)]))
            return true;
    }
    return false;
}

bool ScriptTracker::guessesPastSentenceEnd(int scriptWord, std::int64_t ordinal, const std::vector<AlignedPair>& matches,
                                           int lastHeard, const std::vector<Heard>& heard)
{
    // While the reader says a sentence's last words, the recogniser's running guess often ends on
    // the words its model expects next ("you chose that is all" while "before" is being said,
    // "that fall" and "before" a moment later). A move into the next sentence that leaves words of
    // this one unheard, on words of the utterance still being heard, the place having been found
    // in that same utterance, waits: for the utterance's end, for so many words of the next
    // sentence that they are no guess, or until the guess has lasted longer than a word takes.
    // Words heard after a pause, in a new utterance, move at once.
    if (state_ != TrackingState::following || document_.words.empty())
        return false;
    const int last = int(document_.words.size()) - 1;
    int sentence = document_.words[std::size_t(std::min(int(std::floor(heardPosition_)), last))].sentenceIndex;
    // Heard to a sentence's end in this utterance, the guess goes on into the next one past its
    // first word ("the third top" while "column" is said, "top" two words into the next
    // sentence): a move there that leaves that first word unheard is the same guess.
    const bool atSentenceStart = sentence > 0 && heardPosition_ == document_.sentences[std::size_t(sentence)].firstWord;
    if (atSentenceStart
        && std::none_of(matches.begin(), matches.end(), [&](const AlignedPair& m) { return m.scriptWord == int(heardPosition_); })
        && scriptWord > int(heardPosition_))
        --sentence;
    if (document_.words[std::size_t(scriptWord)].sentenceIndex <= sentence || !inCurrentUtterance(ordinal)
        || !placedInUtterance_)
        return false;
    const int next = document_.sentences[std::size_t(sentence)].lastWord + 1;
    const auto beyond = std::count_if(matches.begin(), matches.end(), [&](const AlignedPair& m) {
        return m.scriptWord >= next && m.heard <= lastHeard;
    });
    if (beyond >= tuning_.sentenceGuessWords)
        return false;
    // The guess follows the words heard of this sentence at once. Heard words between the place's
    // and the next sentence's, as many as this sentence has words left unheard, were its end
    // misheard ("brought up on" for "Rotterdam"): the next sentence's words after them are read.
    const auto firstBeyond = std::find_if(matches.begin(), matches.end(), [&](const AlignedPair& m) {
        return m.scriptWord >= next && m.heard <= lastHeard;
    });
    const int heardSincePlace = int(heard.size() - heardAfter(heard, matchedOrdinal_).size());
    const int between = firstBeyond == matches.end() ? 0 : firstBeyond->heard - heardSincePlace;
    const double unheard = double(next) - heardPosition_;
    if (unheard > 0 && double(between) >= unheard)
        return false;
    if (!guessHeldSince_)
        guessHeldSince_ = clock_;
    return clock_ - *guessHeldSince_ < tuning_.sentenceGuessHold;
}

bool ScriptTracker::inCurrentUtterance(std::int64_t ordinal) const
{
    return std::any_of(current_.begin(), current_.end(), [ordinal](const Heard& h) { return h.ordinal == ordinal; });
}

void ScriptTracker::takeMove(double target, std::int64_t ordinal, float weight)
{
    const double d = target - position_;
    pendingJump_.reset();
    const bool jump = d > tuning_.bigJump || d < -2;
    // A step back that leaves the place and what was heard where they were uses up no word: a
    // lone "for" put a word behind the place ("all for today" once "thank" was heard) is as often
    // the "for" just said after it ("thank you for"), and used up there it would leave the word
    // after it ("watching", the script's last) a lone word, too little to step on with.
    heldThePlace_ = d < 0 && !jump && target <= heardPosition_;
    matchedOrdinal_ = ordinal;
    guessHeldSince_.reset();
    placedInUtterance_ = inCurrentUtterance(ordinal);
    lastMatchWeight_ = weight;
    unmatchedTalk_ = 0;
    paraphraseSentence_.reset();
    state_ = TrackingState::following;
    if (d > 0) {
        position_ = target;
        sinceAdvance_ = 0;
        if (jump)
            paceSamples_.clear();
        else
            recordPace();
    } else if (jump) {
        position_ = target;
        sinceAdvance_ = 0;
        paceSamples_.clear();
    }
    // Heard up to the move's end: a jump's target, or as far as a step reached, never past the
    // place nor back from what was heard before.
    heardPosition_ = jump ? position_ : std::min(position_, std::max(heardPosition_, target));
}

} // namespace qc::teleprompter
