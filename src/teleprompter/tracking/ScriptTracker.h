#pragma once

#include "teleprompter/script/ScriptDocument.h"
#include "teleprompter/script/ScriptIndex.h"
#include "teleprompter/script/Pronunciations.h"
#include "teleprompter/tracking/MeaningMatcher.h"
#include "teleprompter/tracking/TrackingTypes.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace qc::teleprompter {

// Follows a reader through a script from what a live recogniser hears: aligns the latest heard
// words with the script, recognises paraphrases, off-script talk and a lost reader, estimates
// the pace, and says where the display should be. Fed every recogniser update and a tick every
// 0.1 s. Main thread.
class ScriptTracker {
public:
    explicit ScriptTracker(const ScriptDocument& document);

    // An output only when the update changed the heard words and the output differs from the
    // last one handed out. `ignoring` lists positions in `update.words` to leave out.
    std::optional<TrackingOutput> process(const TranscriptUpdate& update, const std::set<int>& ignoring = {});
    // `now` is seconds on the clock of `TranscriptUpdate::time`.
    std::optional<TrackingOutput> tick(double now);
    // Moves to a word and forgets everything heard so far.
    void reset(int toWord);

    double lastAlignmentMicros() const { return lastAlignmentMicros_; }
    using MeaningObserver = std::function<void(const std::vector<QString>&,
                                               const std::vector<std::pair<int, MeaningMatcher::Score>>&)>;
    MeaningObserver onMeaningCheck;

    // Read by tests and the log.
    TrackingState state() const { return state_; }
    double position() const { return position_; }
    double heardPosition() const { return heardPosition_; }
    double pace() const { return pace_; }
    const ScriptDocument& document() const { return document_; }

private:
    struct Heard {
        QString word;
        std::vector<QString> alternatives;
        std::optional<float> confidence;
        bool partial = false;
        std::int64_t ordinal = 0;
    };
    struct SimilarityRow {
        std::vector<float> values;
    };
    // A heard word paired with a script word on an alignment's path.
    struct AlignedPair {
        int heard = 0; // index in the aligned heard list
        int scriptWord = 0;
        float similarity = 0;
    };
    struct Alignment {
        float endScore = 0;
        int lastHeard = 0;
        int lastScriptWord = 0;
        float lastSimilarity = 0;
        double lastCoverage = 1;
        int recentMatches = 0; // of the last five heard words, those no accepted alignment used
        float recentWeight = 0;
        std::vector<AlignedPair> matches; // every match on the path, oldest first
    };
    struct PendingJump {
        double target = 0;
        std::int64_t ordinal = 0;
    };

    void keepOrdinals(std::vector<Heard>& fresh);
    void advanceClocks(double dt);
    void commitCurrent();
    void applyTimers();
    TrackingOutput output() const;
    double maxLead() const;
    void recordPace();
    std::optional<TrackingOutput> handOut();

    void track();
    std::vector<Heard> tail() const;
    // The words of `heard` after the last one at or before `ordinal`: those heard after it. A
    // word the recogniser revised before it (a new ordinal, placed among older ones) is none.
    static std::vector<Heard> heardAfter(const std::vector<Heard>& heard, std::int64_t ordinal);
    int backFloor() const;
    // Whether the matches of the alignment's last five heard words in step with its last one
    // are evidence enough for a far move.
    bool inStepFarEnough(const Alignment& a) const;
    std::optional<Alignment> align(const std::vector<Heard>& heard, int lo, int hi, double center, bool relaxedPrior);
    bool accept(const Alignment& alignment, const std::vector<Heard>& heard);
    void takeMove(double target, std::int64_t ordinal, float weight);
    bool readsOnInARow(const std::vector<AlignedPair>& matches, const std::vector<Heard>& heard) const;
    // The alignment's matches among the last five heard words that no accepted alignment used,
    // on script words at or after the place.
    int matchesFromThePlace(const Alignment& a, const std::vector<Heard>& heard) const;
    // No accepted alignment has used the heard word (the one that placed the reader, while it
    // is still being heard, may yet be used again).
    bool unusedByAMove(const Heard& h) const;
    // A move to `scriptWord` on the heard word `ordinal` (the last of `matches`, of `heard`, up
    // to heard word `lastHeard`) rests on the recogniser's guess at the next sentence.
    bool guessesPastSentenceEnd(int scriptWord, std::int64_t ordinal, const std::vector<AlignedPair>& matches,
                                int lastHeard, const std::vector<Heard>& heard);
    // Whether heard word `ordinal` belongs to the utterance still being heard.
    bool inCurrentUtterance(std::int64_t ordinal) const;
    double coverage(const Heard& heard, int scriptWord, float similarity) const;
    std::optional<std::size_t> lastSureMatch(const std::vector<AlignedPair>& matches) const;
    std::size_t carriedMatch(const std::vector<AlignedPair>& matches) const;
    bool bridgeMisheardRun(const std::vector<Heard>& heard);
    // The last of the words the update puts where words that placed the reader stood, when it
    // drops those.
    std::optional<std::int64_t> revisedPlaceWords(const std::vector<Heard>& fresh) const;
    void closeMisheardSentence();
    // The unmatched words sound like the script's next words (see `TrackerTuning`).
    bool soundsLikeTheNextWords(const std::vector<Heard>& run);
    const std::string& scriptPhones(int word);
    std::shared_ptr<SimilarityRow> similarityRow(const Heard& heard);
    void checkMeaning(const std::vector<Heard>& heard, bool force);
    // The sentences at hand (the place's and the next ones) scored against heard words: the
    // best one by its value, and the best content-word overlap of any.
    struct Meaning {
        std::optional<int> sentence;
        double value = 0;
        double overlap = 0;
        std::vector<QString> words; // the last 12 of those given
        std::vector<std::pair<int, MeaningMatcher::Score>> scores;
    };
    Meaning meaningOf(std::vector<QString> words);
    std::vector<QString> unmatchedWords(const std::vector<Heard>& heard) const;
    // The unmatched words share content words with the sentences at hand.
    bool nearThePlace();

    int positionWord() const;
    int unmatchedCount() const;

    ScriptDocument document_;
    TrackerTuning tuning_;
    ScriptIndex index_;
    std::unique_ptr<MeaningMatcher> meaning_;
    std::vector<Heard> committed_;
    std::int64_t nextOrdinal_ = 0;
    std::vector<Heard> current_;
    // The earlier word lists of the segment being heard, the latest last.
    std::vector<std::vector<Heard>> segmentVersions_;
    std::optional<std::int64_t> currentSegment_;
    std::int64_t lastFinalSegment_ = std::numeric_limits<std::int64_t>::min();
    std::int64_t historyFloor_ = 0;
    double position_ = 0;
    // How far the reader was heard to read: the place without a paraphrase's creep.
    double heardPosition_ = 0;
    TrackingState state_ = TrackingState::idle;
    std::int64_t matchedOrdinal_ = -1;
    // The last move was a step back that left the place and what was heard of it where they
    // were: the word it ended on placed nothing, and is still evidence of a step on.
    bool heldThePlace_ = false;
    // The last heard word found in step with the script just after the position, in a run of
    // misheard words whose matches were too weak to move the place: the words up to it were the
    // script, misheard, and no talk off it.
    std::int64_t inStepOrdinal_ = -1;
    float lastMatchWeight_ = 0;
    // The last move rested on a word of the utterance still being heard.
    bool placedInUtterance_ = false;
    // Since when (on `clock_`) a move into the next sentence has waited as the recogniser's guess.
    std::optional<double> guessHeldSince_;
    std::optional<int> paraphraseSentence_;
    std::optional<PendingJump> pendingJump_;
    // The last alignment step matched unused heard words just ahead, or left a move waiting
    // to be confirmed.
    bool readingOn_ = false;
    double clock_ = 0;
    double speechClock_ = 0;
    double sinceSpeech_ = std::numeric_limits<double>::infinity();
    double sinceAdvance_ = 0;
    double unmatchedTalk_ = 0;
    std::optional<double> lastTick_;
    int updatesSinceTick_ = 0;
    std::optional<double> lastUpdateTime_;
    double lastMeaningCheck_ = -std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> paceSamples_;
    double pace_ = 2.6;
    std::optional<TrackingOutput> lastOutput_;
    double lastAlignmentMicros_ = 0;
    QHash<QString, std::shared_ptr<SimilarityRow>> simCache_;
    // The words' sounds, for English scripts; the script words' phones as first needed.
    std::shared_future<std::shared_ptr<const Pronunciations>> sounds_;
    std::vector<std::optional<std::string>> scriptPhones_;
    // The last run judged by its sound (its first and last ordinals, the place) and the verdict.
    std::optional<std::tuple<std::int64_t, std::int64_t, int>> soundJudged_;
    bool soundVerdict_ = false;
};

} // namespace qc::teleprompter
