#pragma once

#include <optional>
#include <string_view>

namespace qc::teleprompter {

enum class TrackingState { idle, following, paraphrasing, offScript, lost };

std::string_view caseName(TrackingState state);

// Where the reader is, in script words (fractional inside a word), how fast the display should
// move, the state and a confidence; and how far the reader has been heard, which is where the
// display leads from to make up for the recogniser's delay. Every number is a multiple of 1/100.
struct TrackingOutput {
    double wordPosition = 0;
    std::optional<double> wordsPerSecond;
    TrackingState state = TrackingState::idle;
    double confidence = 0;
    // The words heard so far (the display's position without its lead): what is shown as read.
    double heardPosition = 0;
    friend bool operator==(const TrackingOutput&, const TrackingOutput&) = default;
};

// The tracker's constants; a tracker always uses these values.
struct TrackerTuning {
    double offScriptAfter = 1.4;
    double lostAfter = 3.5;
    double silenceAfter = 1.1;
    double speechActiveWindow = 0.6;
    int offScriptMinWords = 3;
    double recognizerLatency = 0.6;
    double maxLeadWords = 2.0;
    double sentenceStartLead = 0.5;
    double widenSearchAfter = 0.6;
    int heardWindow = 14;
    float recencyDecay = 0.86f;
    int windowBehind = 20;
    int windowAhead = 60;
    int wideBlocksAhead = 3;
    int wideMinAhead = 150;
    int wideBehind = 40;
    float matchThreshold = 0.72f;
    float extraWordPenalty = 0.3f;
    float skippedWordPenalty = 0.12f;
    float mismatchPenalty = 0.35f;
    int freeAhead = 8;
    int freeBehind = 2;
    float jumpCost = 0.7f;
    float jumpScale = 8.0f;
    float backJumpFactor = 1.6f;
    int smallStep = 4;
    int bigJump = 12;
    int jumpMinMatches = 3;
    float jumpMinWeight = 2.0f;
    int maxBackSentences = 1;
    int midJumpMinMatches = 3;
    bool confirmJumps = true;
    int strongJumpMatches = 4;
    float strongJumpWeight = 1.8f;
    // How far a reader reading on may drift from one script word per heard word: for a jump's
    // confirmation and for a misheard run's words in step.
    double readOnDrift = 2.5;
    // Heard words out of step with the script that a run may hold and still be taken for the
    // script misheard when the words after it are in step.
    int misheardRunWords = 4;
    // Heard words beyond the script words they stand for that a misheard run may hold and its
    // later words still be in step: a recogniser hears a word as two or three short ones ("see
    // it full" for "shipped four") far more often than it drops one.
    double misheardSurplusWords = 2.5;
    float midJumpMinWeight = 1.4f;
    // Words of the next sentence, heard while the utterance that found the reader in this one
    // goes on and this one's end is unheard, from which they are taken for the reader's and
    // not the recogniser's guess at what comes next.
    int sentenceGuessWords = 4;
    double sentenceGuessHold = 0.6;
    // A run of unmatched heard words that sounds like the script's next words, more than it
    // sounds like the script anywhere else near (at most this share of `soundPlacesAround` words
    // on either side sound as like it), is the reader misheard, not talk: while its talking time
    // is under `soundHoldUntil`, the state stays. Judged against at least `soundMinPlaces` places.
    double soundPlaceShare = 0.02;
    int soundPlacesAround = 60;
    int soundMinPlaces = 40;
    double soundHoldUntil = 3.0;
    // Script words beyond the run's count that its sound is aligned against.
    int soundSpanExtra = 4;
    int restartBack = 20;
    float restartMinWeight = 1.4f;
    float functionWordWeight = 0.25f;
    int meaningMinWords = 4;
    double meaningInterval = 0.3;
    double meaningThreshold = 0.5;
    double meaningCosine = 0.62;
    double meaningMargin = 0.18;
    int meaningSentencesAhead = 2;
    // Content-word overlap with the sentences at hand from which unmatched talk is held off the
    // script near the place rather than lost: one content word in seven.
    double nearPlaceOverlap = 0.14;
    bool useEmbedding = true;
    double defaultWordsPerSecond = 2.6;
    double minWordsPerSecond = 1.0;
    double maxWordsPerSecond = 5.5;
    double paceWindow = 4.0;
    double paceSmoothing = 0.25;
};

} // namespace qc::teleprompter
