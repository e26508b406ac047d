#include "teleprompter/tracking/MeaningMatcher.h"
#include "teleprompter/tracking/ScriptTracker.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace qc::teleprompter {
namespace {

// Five sentences of content words, 8 words each: word i of sentence s is unique.
const QString script = QStringLiteral(
    "Quellcast records your screen while narration flows naturally. "
    "Every window gets captured beautifully without dropped frames. "
    "Editors trim silence automatically before exporting polished movies. "
    "Subtitles appear instantly because speech recognition runs locally. "
    "Teleprompters follow readers carefully through lengthy technical scripts.");

HeardWord heard(const QString& text)
{
    return HeardWord{text, ScriptDocument::normalize(text), std::nullopt, {}};
}

// One result of the recogniser as the tracker is handed it: at a time, of an utterance, final
// or still being heard.
struct HeardStep {
    double time = 0;
    QString text;
    std::int64_t segment = 0;
    bool isFinal = false;
};

struct TimedOutput {
    double time = 0;
    TrackingOutput output;
};

// Hands the tracker each step at its time, with a tick every 0.1 s from `from` s on, and after
// the last step on to `until` s; gives every output handed out.
std::vector<TimedOutput> handOn(ScriptTracker& tracker, const std::vector<HeardStep>& steps, double from, double until)
{
    std::vector<TimedOutput> outputs;
    const auto keep = [&](double time, const std::optional<TrackingOutput>& output) {
        if (output)
            outputs.push_back({time, *output});
    };
    int tick = int(std::lround(from * 10));
    for (const HeardStep& step : steps) {
        for (; tick * 0.1 <= step.time; ++tick)
            keep(tick * 0.1, tracker.tick(tick * 0.1));
        std::vector<HeardWord> words;
        for (const QString& word : step.text.split(' ', Qt::SkipEmptyParts))
            words.push_back(heard(word));
        keep(step.time, tracker.process({step.segment, words, step.isFinal, step.time}));
    }
    for (; tick * 0.1 <= until + 1e-9; ++tick)
        keep(tick * 0.1, tracker.tick(tick * 0.1));
    return outputs;
}

// Every output handed out was idle or following.
void expectOnlyFollowing(const std::vector<TimedOutput>& outputs)
{
    for (const TimedOutput& o : outputs)
        EXPECT_TRUE(o.output.state == TrackingState::idle || o.output.state == TrackingState::following)
            << caseName(o.output.state) << " at " << o.time << " s";
}

// A reader speaking into a recogniser: each word extends the open segment as a partial update,
// 0.3 s apart, with the tracker ticking every 0.1 s in between.
class Reader {
public:
    explicit Reader(ScriptTracker& tracker) : tracker_(tracker) {}

    void say(const QString& words, bool endSegment = true)
    {
        for (const QString& word : words.split(' ', Qt::SkipEmptyParts)) {
            segment_.push_back(heard(word));
            wait(0.3);
            tracker_.process({segmentID_, segment_, false, now_});
        }
        if (endSegment)
            finish();
    }
    void finish()
    {
        tracker_.process({segmentID_, segment_, true, now_});
        ++segmentID_;
        segment_.clear();
    }
    void wait(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            now_ += 0.1;
            tracker_.tick(now_);
        }
    }

private:
    ScriptTracker& tracker_;
    std::int64_t segmentID_ = 0;
    std::vector<HeardWord> segment_;
    double now_ = 0;
};

TEST(ScriptTracker, TicksAloneGiveOneIdleOutput)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    const auto first = tracker.tick(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (TrackingOutput{0, 0.0, TrackingState::idle, 0.1}));
    for (double t = 0.1; t < 3; t += 0.1)
        EXPECT_FALSE(tracker.tick(t));
}

TEST(ScriptTracker, RepeatedAndLateUpdatesAreIgnored)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    const TranscriptUpdate partial{3, {heard("Quellcast"), heard("records")}, false, 1};
    EXPECT_TRUE(tracker.process(partial));
    EXPECT_FALSE(tracker.process(partial));
    EXPECT_TRUE(tracker.process({3, {heard("Quellcast"), heard("records"), heard("your")}, true, 1.2}));
    EXPECT_FALSE(tracker.process({3, {heard("screen")}, false, 1.3}));
    EXPECT_FALSE(tracker.process({2, {heard("screen")}, false, 1.3}));
}

TEST(ScriptTracker, FollowsAReaderWordByWord)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen while narration");
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 6);
    reader.say("flows naturally every window gets captured");
    EXPECT_DOUBLE_EQ(tracker.position(), 12);
    EXPECT_GT(tracker.pace(), 2.6); // read faster than the default pace
}

TEST(ScriptTracker, RecognisesAWordStillBeingSpoken)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen while", false);
    // "narration" half said: the position stops inside the word.
    tracker.process({0, {heard("Quellcast"), heard("records"), heard("your"), heard("screen"), heard("while"),
                         heard("narra")}, false, 2.0});
    EXPECT_NEAR(tracker.position(), 5 + 5.0 / 9, 1e-9);
}

TEST(ScriptTracker, SkipsAheadOnlyWithConfirmedEvidence)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen");
    ASSERT_DOUBLE_EQ(tracker.position(), 4);
    // The reader skips to the fourth sentence (word 24).
    reader.say("Subtitles appear instantly because speech recognition");
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 30);
}

TEST(ScriptTracker, AJumpIsNotConfirmedByTheSameWordsHeardAgain)
{
    // Three words far ahead propose a jump, which waits for the reader to read on. A recogniser
    // fed every 20 ms sends many partial results, and a word drops out of them and comes back
    // (with a new ordinal), or is heard cut short and then whole: the same words heard again,
    // which confirm nothing. The next word does.
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen");
    ASSERT_DOUBLE_EQ(tracker.position(), 4);
    double now = 1.2;
    const auto hear = [&](std::initializer_list<const char*> texts) {
        std::vector<HeardWord> words;
        for (const char* text : texts)
            words.push_back(heard(text));
        tracker.process({5, words, false, now += 0.1});
        tracker.tick(now);
    };
    hear({"Subtitles"});
    hear({"Subtitles", "appear"});
    hear({"Subtitles", "appear", "instan"});
    hear({"Subtitles", "appear", "instantly"});
    hear({"Subtitles", "appear"});
    hear({"Subtitles", "appear", "instantly"});
    EXPECT_DOUBLE_EQ(tracker.position(), 4);
    hear({"Subtitles", "appear", "instantly", "because"});
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 28);
}

TEST(ScriptTracker, AReaderGoingBackRereadsFromThere)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen while narration flows naturally every window gets captured");
    ASSERT_DOUBLE_EQ(tracker.position(), 12);
    reader.say("Quellcast records your screen");
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 4);
}

TEST(ScriptTracker, OffScriptTalkBecomesOffScriptThenLost)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen");
    std::vector<TrackingState> states;
    for (const char* word : {"oops", "sorry", "hang", "on", "let", "me", "grab", "coffee", "quickly", "brb", "ok", "hmm", "argh", "nope", "meh"}) {
        reader.say(word, false);
        states.push_back(tracker.state());
    }
    EXPECT_NE(std::find(states.begin(), states.end(), TrackingState::offScript), states.end());
    EXPECT_EQ(states.back(), TrackingState::lost);
    EXPECT_DOUBLE_EQ(tracker.position(), 4); // the place is held
    reader.finish();
    // Reading again finds the place.
    reader.say("while narration flows naturally every");
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 9);
}

TEST(ScriptTracker, ASentenceInOtherWordsIsOffScriptNearThePlaceNotLost)
{
    // Two content words of a sentence at hand, out of its order, in fourteen words: too few for
    // a paraphrase, enough to tell a reader still at the script from one gone off talking.
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen while narration flows naturally");
    std::vector<TrackingState> states;
    for (const char* word : {"then", "we", "cut", "the", "quiet", "bits", "from", "movies", "and", "the", "silence",
                             "goes", "away", "quickly"}) {
        reader.say(word, false);
        states.push_back(tracker.state());
    }
    reader.wait(2);
    states.push_back(tracker.state());
    EXPECT_EQ(std::find(states.begin(), states.end(), TrackingState::lost), states.end());
    EXPECT_EQ(states.back(), TrackingState::offScript);
    reader.finish();
    reader.say("Every window gets captured beautifully");
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 13);
}

TEST(ScriptTracker, AReaderNotFoundYetIsNeverOffScript)
{
    // The first sentence misheard from its first word: still listening for the reading to start,
    // then followed once the words match.
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    std::vector<TrackingState> states;
    for (const char* word : {"oh", "are", "up", "for", "you", "shall", "no", "way", "the", "new"}) {
        reader.say(word, false);
        states.push_back(tracker.state());
    }
    reader.wait(3);
    states.push_back(tracker.state());
    EXPECT_EQ(std::count(states.begin(), states.end(), TrackingState::idle), int(states.size()));
    reader.finish();
    reader.say("Every window gets captured beautifully");
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 13);
}

TEST(ScriptTracker, AMisheardRunNeverMakesTheReaderOffScript)
{
    // Four words no more: as many as the recogniser mishears of a reader reading as written.
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen");
    reader.say("umm ahh err hmm", false);
    reader.wait(5);
    EXPECT_EQ(tracker.state(), TrackingState::following);
}

TEST(ScriptTracker, ANumberInDigitsIsReadAsItsWords)
{
    // A number said in several words is read as the one written: the place moves over it, the
    // words after it go on from it, and its words are no talk off the script.
    ScriptTracker tracker(ScriptDocument(QStringLiteral("Our team meets on floor 31 every Monday morning. "
                                                        "The printer answers on line 4040 whenever the office opens. "
                                                        "Visitors sign in at desk 205 beside the lifts."),
                                         PrompterLanguage::english));
    Reader reader(tracker);
    const struct {
        const char* said;
        double readTo; // the words read once it is heard
    } steps[] = {
        {"our team meets on floor thirty one", 6},
        {"every monday morning the printer answers on line forty forty", 15},
        {"whenever the office opens visitors sign in at desk two hundred and five", 25},
        {"beside the lifts", 28},
    };
    for (const auto& step : steps) {
        reader.say(step.said, false);
        EXPECT_EQ(tracker.state(), TrackingState::following) << step.said;
        EXPECT_GE(tracker.heardPosition(), step.readTo) << step.said;
        EXPECT_LT(tracker.heardPosition(), step.readTo + 1.5) << step.said;
    }
}

TEST(ScriptTracker, ASentenceMisheardToItsEndIsNoTalkIntoTheNext)
{
    // "flows naturally" heard as three other words, the pause at the sentence's end, then the next
    // sentence's first words misheard too: each run is as short as a misheard run, together they
    // last as long as talk. The first was the sentence's rest: the reader is still following.
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    std::vector<TrackingState> states;
    reader.say("Quellcast records your screen while narration", false);
    for (const char* word : {"umm", "err", "ahh"}) {
        reader.say(word, false);
        states.push_back(tracker.state());
    }
    reader.finish();
    reader.wait(0.3);
    for (const char* word : {"oh", "hmm", "uh", "captured", "beautifully", "without"}) {
        reader.say(word, false);
        states.push_back(tracker.state());
    }
    EXPECT_EQ(std::count(states.begin(), states.end(), TrackingState::following), int(states.size()));
    EXPECT_GE(tracker.heardPosition(), 14);

    // Talk after a sentence read to its end is still talk, shown as soon as before.
    ScriptTracker other(ScriptDocument(script, PrompterLanguage::english));
    Reader talker(other);
    talker.say("Quellcast records your screen while narration flows naturally");
    talker.wait(0.3);
    double talked = 0;
    for (const char* word : {"so", "before", "we", "go", "on", "I", "want", "to", "say", "thanks"}) {
        talker.say(word, false);
        talked += 0.3;
        if (other.state() == TrackingState::offScript)
            break;
    }
    EXPECT_EQ(other.state(), TrackingState::offScript);
    EXPECT_LE(talked, 2.0);
}

TEST(ScriptTracker, TheRecognisersGuessAtTheNextSentenceIsNotDimmed)
{
    // While "naturally" is being said the running guess ends on the next sentence's first words
    // instead; a moment later it is revised to the word said. Nothing after "flows" is shown as
    // read until "naturally" is heard.
    struct Step {
        const char* words;
        double after; // seconds after the previous update
        bool final;
        double heardAtMost;
        double heardAtLeast;
    };
    const char* opening = "Quellcast records your screen while narration flows";
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"revised to the word said",
         {{"every window", 0.3, false, 7, 7}, {"naturally", 0.3, false, 8, 8}, {"naturally every window gets", 0.6, false, 12, 11}}},
        // A guess that lasts is the reader reading on, the end misheard.
        {"kept", {{"every window", 0.3, false, 7, 7}, {"every window gets", 0.7, false, 11, 10}}},
        // After a pause, a new utterance: the end was misheard, the reader is on.
        {"after the utterance ended", {{"", 0.1, true, 7, 7}, {"every window", 0.6, false, 10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
        std::int64_t segment = 0;
        double now = 0;
        std::vector<HeardWord> said;
        const auto send = [&](const QString& extra, double after, bool final) {
            for (double t = 0; t < after - 1e-9; t += 0.1)
                tracker.tick(now += 0.1);
            std::vector<HeardWord> words = said;
            for (const QString& word : extra.split(' ', Qt::SkipEmptyParts))
                words.push_back(heard(word));
            tracker.process({segment, words, final, now});
            if (final) {
                ++segment;
                said.clear();
            }
        };
        for (const QString& word : QString(opening).split(' ')) {
            said.push_back(heard(word));
            send({}, 0.3, false);
        }
        ASSERT_DOUBLE_EQ(tracker.heardPosition(), 7);
        for (const Step& step : c.steps) {
            send(step.words, step.after, step.final);
            EXPECT_LE(tracker.heardPosition(), step.heardAtMost) << step.words;
            EXPECT_GE(tracker.heardPosition(), step.heardAtLeast) << step.words;
            EXPECT_EQ(tracker.state(), TrackingState::following) << step.words;
        }
    }
}

TEST(ScriptTracker, ALateTickCountsTalkOnlyWhileWordsCame)
{
    // Five words off the script come in a burst (a recogniser that fell behind) and then nothing:
    // talk lasts until 0.6 s after the last of them, however the ticks after it fall, which is
    // too short for off script. A busy machine delays a tick by a second or more.
    for (const double tickEvery : {0.1, 0.5, 2.0}) {
        SCOPED_TRACE(tickEvery);
        ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
        Reader reader(tracker);
        reader.say("Quellcast records your screen"); // until 1.2 s
        std::vector<HeardWord> words;
        for (const char* word : {"oops", "sorry", "hang", "on", "let"}) {
            words.push_back(heard(word));
            tracker.process({10, words, false, 1.3});
        }
        for (double now = 1.3 + tickEvery; now < 4.4; now += tickEvery)
            tracker.tick(now);
        EXPECT_EQ(tracker.state(), TrackingState::following);
    }
}

TEST(ScriptTracker, AWordRevisedBeforeThePlaceIsNoTalkAfterIt)
{
    // What a recogniser fed every 20 ms heard of a reader reading as written: "button" first as
    // "ah but", revised in the final words after the place had moved on to "your", "changes"
    // misheard as "two you", and the pause before the next sentence as "ah", then "oh". The
    // revised word came before the place, so the talk after it is the four misheard words: a
    // run too short for talk off the script, however often the heard words changed.
    const ScriptDocument document(QStringLiteral("Open the settings menu and choose a color for the timeline. "
                                                 "Then press the save button to keep your changes. "
                                                 "Now we look at the list of recent files."),
                                  PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(11);
    const std::vector<HeardStep> heardSteps = {
        {7.06, "the"},
        {7.18, "then"},
        {7.50, "then press"},
        {7.66, "then press the"},
        {7.86, "then press doesn't"},
        {8.00, "then press the city"},
        {8.04, "then press the save"},
        {8.24, "then press the save ah"},
        {8.72, "then press the save ah but to the"},
        {8.74, "then press the save ah but a key"},
        {8.84, "then press the save ah but to keep"},
        {9.06, "then press the save ah but to keep the"},
        {9.10, "then press the save ah but to keep your"},
        {9.30, "then press the save ah but to keep your two"},
        {9.44, "then press the save ah but to keep your two you"},
        {9.76, "then press the save ah but to keep your two you did"},
        {10.02, "then press the save button to keep your two you", 0, true},
        {10.36, "ah", 1, false},
        {10.42, "oh", 1, false},
        {10.76, "oh we'll", 1, false},
        {10.80, "oh we look", 1, false},
        {10.94, "oh we look at", 1, false},
    };
    expectOnlyFollowing(handOn(tracker, heardSteps, 7.0, 11.5));
    EXPECT_GE(tracker.position(), 23);
}

TEST(ScriptTracker, ALongerRunThatSoundsLikeTheNextWordsIsTheReaderMisheard)
{
    // What the recogniser heard of a reading as written (en-us at 180 words a minute, its times
    // from "the" on drawn out as a slower reader's): "the twelve of us meet" heard as "the will
    // got was week", more words with none like the script word it stands for than a misheard
    // run holds, lasting past the time after which unmatched words are talk. Their sounds go with
    // "twelve of us meet for twenty" as with no other place near: the reader is still read as
    // following, and found again at "for twenty minutes".
    const ScriptDocument document(
        QStringLiteral("Good morning, my name is Clara Jensen and I work for a small studio in Rotterdam. "
                       "Every Monday at 10 the twelve of us meet for twenty minutes. Last week we shipped 4 "
                       "releases and closed 31 tickets. Today I will show you how we plan a release in three "
                       "steps. First, open the board and filter it by the label urgent. You should now see "
                       "seven cards in the first column. Drag the top two cards into the column called this "
                       "week."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {4.90, "good morning my name is clara jensen and i work for a small studio in rotterdam", 1},
        {5.22, "good morning my name is clara jensen and i work for a small studio in rotterdam", 1, true},
        {5.78, "you", 2},
        {5.82, "him", 2},
        {5.86, "ever", 2},
        {5.90, "every", 2},
        {6.14, "every on", 2},
        {6.16, "every monday", 2},
        {6.20, "every month", 2},
        {6.24, "every monday", 2},
        {6.32, "every monday at", 2},
        {6.56, "every monday at the", 2},
        {6.62, "every monday at ten", 2},
        {6.80, "every monday at ten the", 2},
        {7.08, "every monday at ten the way", 2},
        {7.16, "every monday at ten the will", 2},
        {7.47, "every monday at ten the will not", 2},
        {7.53, "every monday at ten the will", 2},
        {7.61, "every monday at ten the will show", 2},
        {7.64, "every monday at ten the will got was", 2},
        {7.89, "every monday at ten the will got was we", 2},
        {7.98, "every monday at ten the will got was week", 2},
        {8.23, "every monday at ten the will got was week fall", 2},
        {8.26, "every monday at ten the will got was week for", 2},
        {8.59, "every monday at ten the will got was week sports when", 2},
        {8.68, "every monday at ten the will got was week for twenty", 2},
        {9.29, "every monday at ten the will got was week for twenty you get", 2},
        {9.32, "every monday at ten the will got was week for twenty in the", 2},
        {9.35, "every monday at ten the will got was week for twenty you get", 2},
        {9.57, "every monday at ten the will got was week for twenty minutes", 2},
        {10.33, "every monday at ten the will got was week for twenty minutes us", 2},
        {10.52, "every monday at ten the will got was week for twenty minutes last we", 2},
        {10.58, "every monday at ten the will got was week for twenty minutes last week", 2},
        {11.03, "every monday at ten the will got was week for twenty minutes last week we see", 2},
        {11.22, "every monday at ten the will got was week for twenty minutes last week we see it", 2},
        {11.39, "every monday at ten the will got was week for twenty minutes last week we shipped", 2},
        {11.59, "every monday at ten the will got was week for twenty minutes last week we shipped the", 2},
        {11.62, "every monday at ten the will got was week for twenty minutes last week we shipped full", 2},
        {11.67, "every monday at ten the will got was week for twenty minutes last week we shipped four", 2},
    };
    const std::vector<TimedOutput> outputs = handOn(tracker, heardSteps, 4.8, 12.5);
    expectOnlyFollowing(outputs);
    EXPECT_GE(tracker.heardPosition(), 32.0); // "last week we shipped"
}

TEST(ScriptTracker, AReadingTheRecogniserGoesBackToIsNoNewWords)
{
    // What the recogniser heard of a reading as written (en-gb at 130 words a minute): torn
    // between two readings of "the file goes to the folder", it went from "that is all you'll
    // goes to that so" to "that is all i open with some" and back, three times in 0.1 s. Each
    // time it went back, the words of that reading came anew, and "goes", "that" and "so", read
    // on as if heard after the place, dimmed "you chose before. That is all for today" up to
    // 2.8 s before they were said. No word dims before it is said.
    const ScriptDocument document(QStringLiteral("Export the movie when you are happy with it. The file goes to the "
                                                 "folder you chose before. That is all for today, thank you for "
                                                 "watching."),
                                  PrompterLanguage::english);
    // When each word began in the sound.
    const double begins[] = {27.15, 27.74, 27.90, 28.35, 28.57, 28.70, 28.83, 29.30, 29.51, 30.20, 30.38, 30.81, 31.09, 31.28, 31.43, 31.96, 32.12, 32.57, 33.74, 34.01, 34.17, 34.46, 34.70, 35.56, 36.01, 36.15};
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {27.82, "export", 1},
        {27.96, "export the", 1},
        {28.26, "export the you", 1},
        {28.36, "that is close new", 1},
        {28.38, "export the movie", 1},
        {28.58, "export the movie or", 1},
        {28.60, "export the movie when", 1},
        {28.74, "export the movie when you", 1},
        {28.88, "export the movie when you are", 1},
        {29.08, "export the movie when you also", 1},
        {29.14, "export the movie when you are", 1},
        {29.22, "export the movie when you are hot", 1},
        {29.34, "export the movie when you all talk the", 1},
        {29.74, "export the movie when you all talk the we the", 1},
        {29.84, "export the movie when you all talk the with it", 1},
        {30.06, "export the movie when you are hot the the", 1, true},
        {30.40, "is", 2},
        {30.42, "the", 2},
        {30.66, "that ah", 2},
        {30.68, "that is all", 2},
        {30.76, "that ah", 2},
        {30.80, "that is all i", 2},
        {30.88, "that is all i you", 2},
        {30.94, "that is all i all", 2},
        {30.96, "that is all i old", 2},
        {31.06, "that is all i open", 2},
        {31.20, "that is all i all those", 2},
        {31.34, "that is all youll goes to", 2},
        {31.52, "that is all youll goes to the", 2},
        {31.68, "that is all youll goes", 2},
        {31.70, "that is all youll goes to the the", 2},
        {31.72, "that is all youll goes to that so", 2},
        {31.74, "that is all youll goes to the the", 2},
        {31.76, "that is all youll goes to the site", 2},
        {31.78, "that is all i open with some", 2},
        {31.80, "that is all youll goes to that so", 2},
        {31.84, "that is all i open with some", 2},
        {31.86, "that is all youll goes to that so", 2},
        {32.16, "that is all youll goes to the site old are you", 2},
        {32.40, "that is all youll goes to the site old are you to", 2},
        {32.46, "that is all youll goes to the site old are you tour", 2},
        {32.48, "that is all youll goes to the site old are you to our", 2},
        {32.50, "that is all youll goes to the site old are you so", 2},
        {32.54, "that is all youll goes to the site old are you to", 2},
        {32.60, "that is all youll goes to the site old are you chose", 2},
    };
    for (const TimedOutput& o : handOn(tracker, heardSteps, 27.7, 33.0)) {
        const int dimmed = int(std::floor(o.output.heardPosition)); // the words before it
        if (dimmed > 0 && dimmed <= int(std::size(begins)))
            EXPECT_LE(begins[dimmed - 1], o.time + 0.1) << "word " << dimmed - 1 << " dimmed at " << o.time << " s";
    }
    EXPECT_GE(tracker.heardPosition(), 12.0); // "the folder" was followed
}

TEST(ScriptTracker, TheLastWordHeardAfterAOneWordMoveBackIsDimmed)
{
    // What the recogniser heard of the end of a reading as written (en-gb at 180 words a
    // minute), the place after "thank": "keep for" put the lone "for" a word behind, on "all for
    // today", then "keep for watching" went back to that reading. Its "for", the one used up by
    // the step back, left "watching" a lone word four words on, and the script's last word never
    // dimmed. It dims once heard, and no word dims before it is said.
    const ScriptDocument document(QStringLiteral("Export the movie when you are happy with it. The file goes to the "
                                                 "folder you chose before. That is all for today, thank you for "
                                                 "watching."),
                                  PrompterLanguage::english);
    // When each word began in the sound.
    const double begins[] = {28.17, 28.60, 28.73, 29.04, 29.21, 29.31, 29.39, 29.73, 29.90, 30.33, 30.47, 30.78, 30.99, 31.14, 31.26, 31.65, 31.77, 32.09, 32.86, 33.06, 33.18, 33.38, 33.56, 34.14, 34.48, 34.59, 34.76};
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {28.52, "is", 1},
        {28.58, "is all", 1},
        {28.70, "it looks", 1},
        {28.72, "export", 1},
        {28.76, "it looks", 1},
        {28.80, "export the", 1},
        {29.12, "export the movie", 1},
        {29.18, "export the we", 1},
        {29.32, "export the movie when", 1},
        {29.42, "export the movie when he", 1},
        {29.48, "export the movie when he all", 1},
        {29.56, "export the movie when the off", 1},
        {29.58, "export the movie when he all", 1},
        {29.60, "export the movie when he also", 1},
        {29.72, "export the movie when he all thought", 1},
        {29.74, "export the movie when he all top", 1},
        {29.76, "export the movie when he all talk", 1},
        {29.78, "export the movie when he all top", 1},
        {29.80, "export the movie when he all top the", 1},
        {30.18, "export the movie when he all top the it", 1},
        {30.56, "export the movie when he all top the it the", 1},
        {30.72, "export the movie when he all top the it that ah", 1},
        {30.74, "export the movie when he all top the it that all", 1},
        {30.76, "export the movie when he all top the it that ah", 1},
        {31.10, "export the movie when he all top the it that ah those", 1},
        {31.22, "export the movie when he all top the it that ah goes to", 1},
        {31.34, "export the movie when he all top the it that ah goes to the", 1},
        {31.56, "export the movie when he all top the it that ah goes to the thought", 1},
        {31.62, "export the movie when he all top the it that ah goes to that so", 1},
        {32.02, "export the movie when he all top the it that ah goes to that so to", 1},
        {32.12, "export the movie when he all top the it that ah goes to that so so", 1},
        {32.16, "export the movie when he all top the it that ah goes to that so chose", 1},
        {32.36, "export the movie when he all top the it that ah goes to that so chose the", 1},
        {32.44, "export the movie when he all top the it that ah goes to that so chose before", 1},
        {32.56, "export the movie when he all top the it that ah goes to that so chose the full", 1},
        {32.58, "export the movie when he all top the it that ah goes to that so chose before", 1},
        {32.68, "export the movie when he all top the it that ah goes to that so chose the full", 1},
        {32.88, "export the movie when he all talk the the file goes to that so chose before", 1, true},
        {33.08, "i", 2},
        {33.24, "up the", 2},
        {33.40, "up the ball", 2},
        {33.46, "up the will", 2},
        {33.56, "up the cold", 2},
        {33.58, "up the will to", 2},
        {33.62, "up the global", 2},
        {33.80, "up the global to", 2},
        {34.40, "up the global to so", 2},
        {34.42, "up the global to thought", 2},
        {34.46, "up the global to some", 2},
        {34.48, "up the global to thought", 2},
        {34.52, "up the global to funny", 2},
        {34.62, "up the global to funny to", 2},
        {34.68, "up the global to some key", 2},
        {34.70, "up the global to funny keep", 2},
        {34.84, "up the global to thought a couple", 2},
        {34.86, "up the global to funny keep full", 2},
        {34.88, "up the global to thought a couple", 2},
        {34.90, "up the global to funny keep for", 2},
        {34.92, "up the global to funny keep on", 2},
        {34.98, "up the global to funny keep full", 2},
        {35.02, "up the global to funny keep on why", 2},
        {35.04, "up the global to funny keep all", 2},
        {35.10, "up the global to funny keep on what", 2},
        {35.16, "up the global to funny keep on while to", 2},
        {35.20, "up the global to funny keep on what you", 2},
        {35.24, "up the global to funny keep for watching", 2},
        {35.52, "that is all for some keep for watching", 2, true},
    };
    for (const TimedOutput& o : handOn(tracker, heardSteps, 28.4, 37.0)) {
        const int dimmed = int(std::floor(o.output.heardPosition));
        if (dimmed > 0 && dimmed <= int(std::size(begins)))
            EXPECT_LE(begins[dimmed - 1], o.time + 0.1) << "word " << dimmed - 1 << " dimmed at " << o.time << " s";
    }
    EXPECT_EQ(tracker.heardPosition(), 27.0);
}

TEST(ScriptTracker, AMisheardRunMayHoldMoreWordsThanItStandsFor)
{
    // What the recogniser heard of "Last week we shipped 4 releases and closed 31 tickets": the
    // place moved on at "shipped four", then the recogniser took those two words back as three
    // others, "see it full", before "release". Counted from the place, "release" comes a word
    // later than "releases" stands; the recogniser heard more words than were read, not fewer,
    // so it is still in step, and the reader reading on is not taken for one talking.
    const ScriptDocument document(QStringLiteral("Last week we shipped 4 releases and closed 31 tickets. "
                                                 "Today I will show you how we plan a release in three steps."),
                                  PrompterLanguage::english);
    ScriptTracker tracker(document);
    const std::vector<HeardStep> heardSteps = {
        {12.38, "ah"},
        {12.58, "was"},
        {12.80, "was we"},
        {12.86, "was week"},
        {13.06, "was week we"},
        {13.18, "was weeks week"},
        {13.24, "was weeks weeks"},
        {13.26, "was week we see"},
        {13.48, "was week we see it"},
        {13.78, "was week we see it full"},
        {13.98, "was week we shipped four"},
        {14.12, "was week we see it full real"},
        {14.16, "was week we see it full really"},
        {14.30, "was week we see it full release"},
        {14.46, "was week we see it full release in"},
        {14.54, "was week we see it full release it"},
        {14.60, "was week we see it full release is"},
        {14.86, "was week we see it full release is ah"},
        {14.98, "was week we see it full release is on"},
    };
    expectOnlyFollowing(handOn(tracker, heardSteps, 12.0, 15.5));
    EXPECT_GT(tracker.heardPosition(), 5.5); // into "releases"
}

TEST(ScriptTracker, WordsReadInARowTooFewToMoveOnAreNoSentenceInOtherWords)
{
    // What the recogniser heard of "Welcome to this short tour of the new editor": the first words
    // misheard, then "short tour" two script words in a row, too few matches to move the place
    // five words on, and among few heard words that share the sentence's content words. They are
    // the sentence read, not said in other words, and the reader is found once more is heard.
    const ScriptDocument document(QStringLiteral("Welcome to this short tour of the new editor. "
                                                 "Open the settings menu and choose a color for the timeline."),
                                  PrompterLanguage::english);
    ScriptTracker tracker(document);
    const std::vector<HeardStep> heardSteps = {
        {5.48, "oh"},
        {5.50, "come"},
        {5.82, "the"},
        {6.06, "the social"},
        {6.12, "the show"},
        {6.14, "the clip"},
        {6.34, "short tour"},
        {6.46, "short tour on"},
        {6.60, "short tour on the"},
        {6.76, "short tour on look you"},
        {7.08, "short tour on the new at it"},
        {7.12, "short tour on the new editor"},
    };
    expectOnlyFollowing(handOn(tracker, heardSteps, 5.0, 7.5));
    EXPECT_DOUBLE_EQ(tracker.heardPosition(), 9);
}

TEST(ScriptTracker, AReaderMisheardForLongerIsFoundAgainByTwoWordsInARowInStep)
{
    // What the recogniser heard of a reader at 180 words a minute without a pause: after "for
    // the", nine words for "timeline. Then press the save button", then "to keep" where the
    // reader is. The run was too long to be taken for the script misheard while it went on;
    // once two words in a row, one of substance, are heard in step after it, the reader is found
    // again without waiting for three matches. "the key" a moment before are no such words.
    const ScriptDocument document(QStringLiteral("Open the settings menu and choose a color for the timeline. "
                                                 "Then press the save button to keep your changes. "
                                                 "Now we look at the list of recent files."),
                                  PrompterLanguage::english);
    ScriptTracker tracker(document);
    const QString before = QStringLiteral("open the settings you you and choose a color ");
    const std::vector<HeardStep> heardSteps = {
        {4.34, "open the settings"},
        {4.96, "open the settings you you and"},
        {5.24, "open the settings you you and choose"},
        {5.54, before},
        {5.78, before + "for"},
        {5.84, before + "for the"},
        {6.04, before + "for the ah"},
        {6.18, before + "for the ah you"},
        {6.32, before + "for the ah you are"},
        {6.86, before + "for the ah you are you"},
        {7.24, before + "for the ah you are you use"},
        {7.54, before + "for the ah you are you us not do"},
        {7.66, before + "for the ah you are you us not do you"},
        {7.84, before + "for the ah you are you us not do you ah"},
        {8.22, before + "for the ah you are you us not do you ah the key"},
        {8.36, before + "for the ah you are you us not do you ah to keep"},
    };
    const auto outputs = handOn(tracker, heardSteps, 4.0, 8.4);
    for (const TimedOutput& o : outputs)
        EXPECT_TRUE(o.time >= 8.3 || o.output.heardPosition <= 10) << o.output.heardPosition << " at " << o.time << " s";
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(outputs.back().output.state, TrackingState::following);
    EXPECT_DOUBLE_EQ(outputs.back().output.heardPosition, 18); // up to "keep"
}

TEST(ScriptTracker, ALoneWordStillBeingHeardAFewWordsOnWaitsToBeHeardWhole)
{
    // What the recogniser heard of "If the page shows a 404 status code, the path is wrong": while
    // "status" was said, its running guess ended on "path" for a moment, three words on. The
    // words before "path" are not shown as read before they are said.
    const ScriptDocument document(QStringLiteral("Open the browser and go to the address on the first line. "
                                                 "If the page shows a 404 status code, the path is wrong."),
                                  PrompterLanguage::english);
    ScriptTracker tracker(document);
    const QString first = QStringLiteral("open the browser and go to the address on the third line");
    const QString said = QStringLiteral("it's the routes so a four hundred four");
    const std::vector<HeardStep> heardSteps = {
        {13.14, "open the browser and go to the address on the"},
        {13.96, first},
        {14.34, first, 0, true},
        {14.84, "it's", 1, false},
        {14.94, "it's the", 1, false},
        {15.20, "it's up to", 1, false},
        {15.56, "it's the routes to", 1, false},
        {16.06, "it's the routes so a full", 1, false},
        {16.22, "it's the routes so a four", 1, false},
        {16.68, "it's the routes so a four hundred", 1, false},
        {17.06, said, 1, false},
        {17.44, said + " so", 1, false},
        {17.52, said + " path", 1, false},
        {17.54, said + " that", 1, false},
        {17.56, said + " data", 1, false},
        {17.58, said + " that the", 1, false},
        {17.60, said + " status", 1, false},
    };
    double heardTo = 0;
    for (const TimedOutput& o : handOn(tracker, heardSteps, 12.0, 17.6))
        heardTo = std::max(heardTo, o.output.heardPosition);
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_GE(heardTo, 18); // up to "404"
    EXPECT_LE(heardTo, 19); // "status" at most
}

TEST(ScriptTracker, AMisheardRunBetweenScriptWordsIsRead)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your screen", false);
    // "while narration flows naturally" heard as four other words, 1.2 s of them, then the
    // script again where the reader is.
    std::vector<TrackingState> states;
    for (const char* word : {"umm", "oh", "err", "hmm", "every", "window", "gets"}) {
        reader.say(word, false);
        states.push_back(tracker.state());
    }
    EXPECT_EQ(std::count(states.begin(), states.end(), TrackingState::following), int(states.size()));
    EXPECT_DOUBLE_EQ(tracker.position(), 11);
}

TEST(ScriptTracker, ALoneMatchFarOnDoesNotCarryThePlace)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    // Misheard at first, then the recogniser settles on the words read with one more heard as
    // "captured", eight script words on.
    tracker.process({0, {heard("quell"), heard("cast"), heard("wreck")}, false, 0.5});
    tracker.process({0, {heard("Quellcast"), heard("records"), heard("your"), heard("screen"), heard("captured")}, true, 1.5});
    EXPECT_EQ(tracker.state(), TrackingState::following);
    EXPECT_DOUBLE_EQ(tracker.position(), 4);
}

TEST(ScriptTracker, SilenceHoldsTheLeadAndStopsThePace)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    Reader reader(tracker);
    reader.say("Quellcast records your");
    std::optional<TrackingOutput> last;
    double now = 1.05;
    for (int i = 0; i < 30; ++i)
        if (auto output = tracker.tick(now += 0.1))
            last = output;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->wordsPerSecond, 0.0);
    EXPECT_GT(last->wordPosition, 3); // the lead it had is kept
    EXPECT_LE(last->wordPosition, 5);
}

TEST(ScriptTracker, ParaphraseCreepsThroughTheSentence)
{
    const QString french = QStringLiteral("Le chat noir dort sur le canapé rouge. Demain nous partirons en vacances au bord de la mer.");
    ScriptTracker tracker(ScriptDocument(french, PrompterLanguage::french));
    Reader reader(tracker);
    std::vector<std::vector<std::pair<int, MeaningMatcher::Score>>> checks;
    tracker.onMeaningCheck = [&](const auto&, const auto& scores) { checks.push_back(scores); };
    // Three content words of the second sentence out of five, in other words and order.
    reader.say("plage vacances soleil mer partirons", false);
    ASSERT_FALSE(checks.empty());
    EXPECT_EQ(tracker.state(), TrackingState::paraphrasing);
    EXPECT_GE(tracker.position(), 8); // brought to the sentence's first word
    reader.wait(1);
    EXPECT_GT(tracker.position(), 8); // creeping through it
    EXPECT_EQ(tracker.heardPosition(), 0); // but none of its words was heard: none is shown as read
}

TEST(ScriptTracker, ResetForgetsWhatWasHeard)
{
    ScriptTracker tracker(ScriptDocument(script, PrompterLanguage::english));
    tracker.reset(-5);
    EXPECT_EQ(tracker.position(), 0);
    tracker.reset(500);
    EXPECT_EQ(tracker.position(), 40);
    tracker.reset(0);
    tracker.process({0, {heard("Quellcast"), heard("records")}, false, 1});
    tracker.reset(20);
    // Words of the open segment heard before the reset never align again.
    tracker.process({0, {heard("Quellcast"), heard("records"), heard("Editors")}, false, 1.3});
    EXPECT_EQ(tracker.position(), 20);
    EXPECT_EQ(tracker.state(), TrackingState::idle);
    tracker.process({0, {heard("Quellcast"), heard("records"), heard("Editors"), heard("trim")}, false, 1.6});
    tracker.process({0, {heard("Quellcast"), heard("records"), heard("Editors"), heard("trim"), heard("silence")}, false, 1.9});
    EXPECT_EQ(tracker.state(), TrackingState::following);
}

TEST(MeaningMatcher, OverlapAndBackground)
{
    const ScriptDocument french(QStringLiteral("Demain nous partirons en vacances au bord de la mer."),
                                PrompterLanguage::french);
    const ScriptIndex index(french, 0.25f);
    const MeaningMatcher matcher(french, index, TrackerTuning{});
    const auto scores = matcher.scores({"plage", "vacances", "soleil", "mer", "partirons"}, {0});
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_NEAR(scores[0].overlap, 0.6, 1e-9);
    EXPECT_FALSE(scores[0].embedding);
    EXPECT_EQ(matcher.scores({"le", "de", "la"}, {0})[0].overlap, 0);
    // One word in common says nothing of the sentence, and a word that only sounds like one of
    // it ("mere" and «mer») is not one in common.
    EXPECT_NEAR(matcher.scores({"vacances"}, {0})[0].overlap, 0.5, 1e-9);
    EXPECT_NEAR(matcher.scores({"vacances", "mere"}, {0})[0].overlap, 0.5, 1e-9);
    // Words of the sentence the reader was already heard to read count for nothing: from «au» on,
    // only «mer» is in common.
    EXPECT_NEAR(matcher.scores({"partirons", "vacances", "mer"}, {0}, 5)[0].overlap, 1.0 / 3, 1e-9);

    QString twenty;
    for (int i = 0; i < 20; ++i)
        twenty += QStringLiteral("Sentence number %1 here. ").arg(i);
    const ScriptDocument many(twenty, PrompterLanguage::english);
    const ScriptIndex manyIndex(many, 0.25f);
    EXPECT_EQ(MeaningMatcher(many, manyIndex, {}).backgroundSentences(), (std::vector<int>{0, 2, 5, 7, 10, 12, 15, 17}));
}

TEST(ScriptTracker, WordsScatteredFarAheadDoNotCarryThePlaceThere)
{
    // What the recogniser heard of "Now we look at the list of recent files. Pick the first one":
    // "files" and "pick" misheard as "i yellow", then "the clip". "yellow", "the" and "clip" are
    // words of a sentence thirty words on, but eight script words apart in three heard words: no
    // reader reads like that, and the place stays where the reader is.
    const ScriptDocument document(
        QStringLiteral("Then press the save button to keep your changes. Now we look at the list of recent files. "
                       "Pick the first one and open it in a new window. The preview shows every frame of your take. "
                       "Drag the yellow handle to trim the start of the clip. Export the movie when you are happy with it."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(9);
    const std::vector<HeardStep> heardSteps = {
        {13.26, "oh we", 1},
        {13.46, "oh we look", 1},
        {13.90, "oh we look at the", 1},
        {14.78, "oh we look at the list of recent", 1},
        {15.14, "oh we look at the list of recent ah", 1},
        {15.26, "oh we look at the list of recent ah i", 1},
        {15.50, "oh we look at the list of recent ah i yellow", 1},
        {15.84, "oh we look at the list of recent i yellow", 1, true},
        {16.22, "the", 2},
        {16.54, "the the", 2},
        {16.60, "the clip", 2},
        {16.76, "the clip the", 2},
        {16.84, "the clip their", 2},
        {16.92, "the clip third", 2},
    };
    double furthest = 0;
    for (const TimedOutput& o : handOn(tracker, heardSteps, 13.0, 17.0))
        furthest = std::max(furthest, o.output.wordPosition);
    EXPECT_GT(furthest, 15); // "look at the list of recent" was followed
    EXPECT_LT(furthest, 21); // and nothing past "files" and the next sentence's first words
}

TEST(ScriptTracker, TalkMeetingAWordOfTheNextSentenceDoesNotCarryThePlaceThere)
{
    // What the recogniser heard of two sentences read as written and then of talk off the script
    // ("Oh, hold on, somebody is at the door"): the end of the second sentence heard as "the
    // third column" and revised to "the first column" as the utterance ended, then "oh two", its
    // "two" the fourth word of the next sentence. Neither the revised word, a word read already,
    // nor a lone word still being heard shows the reader reading on: "Drag the top two" stays
    // undimmed until it is said.
    const ScriptDocument document(
        QStringLiteral("First, open the board and filter it by the label urgent. You should now see seven cards in "
                       "the first column. Drag the top two cards into the column called this week. At half past "
                       "two the build starts on its own."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {22.20, "the", 1},
        {22.44, "there", 1},
        {22.46, "there are", 1},
        {22.48, "third", 1},
        {22.96, "third oh", 1},
        {23.22, "third open", 1},
        {23.44, "third open the", 1},
        {23.64, "third open the ball", 1},
        {23.82, "third open the or", 1},
        {23.86, "third open the board", 1},
        {24.22, "third open the board a", 1},
        {24.24, "third open the board an", 1},
        {24.26, "third open the board and", 1},
        {24.50, "third open the board and the", 1},
        {24.66, "third open the board and the all", 1},
        {24.70, "third open the board and the old", 1},
        {24.80, "third open the board and filter", 1},
        {24.98, "third open the board and the older we", 1},
        {25.04, "third open the board and the older week", 1},
        {25.20, "third open the board and filter it by", 1},
        {25.26, "third open the board and filter with my", 1},
        {25.32, "third open the board and the older week like", 1},
        {25.36, "third open the board and the older week like the", 1},
        {25.42, "third open the board and the older week like that", 1},
        {25.50, "third open the board and the older week likely", 1},
        {25.72, "third open the board and the older week likely to", 1},
        {25.74, "third open the board and the older week like the label", 1},
        {25.94, "third open the board and the older week like the label or", 1},
        {26.22, "third open the board and the older week like the label or done", 1},
        {26.26, "third open the board and the older week like the label urgent", 1},
        {26.62, "first open the board and filter it by the label urgent", 1, true},
        {26.92, "you", 2},
        {27.20, "you're show", 2},
        {27.30, "you sure", 2},
        {27.50, "you sure are", 2},
        {27.60, "you sure i'll", 2},
        {27.66, "you sure out", 2},
        {27.72, "you sure most", 2},
        {27.74, "you sure i'll see", 2},
        {28.10, "you sure i'll see to", 2},
        {28.18, "you sure i'll see still", 2},
        {28.34, "you sure i'll see seven", 2},
        {28.56, "you sure i'll see seven to", 2},
        {28.58, "you sure i'll see still until", 2},
        {28.68, "you sure i'll see still don't our", 2},
        {28.80, "you sure i'll see seven to learn", 2},
        {28.84, "you sure i'll see seven cards", 2},
        {28.96, "you sure i'll see seven cards in", 2},
        {29.14, "you sure i'll see seven cards in the", 2},
        {29.36, "you sure i'll see seven cards in the the", 2},
        {29.44, "you sure i'll see seven cards in the clear", 2},
        {29.48, "you sure i'll see seven cards in the third", 2},
        {29.86, "you sure i'll see seven cards in the third kill", 2},
        {29.88, "you sure i'll see seven cards in the third law", 2},
        {30.00, "you sure i'll see seven cards in the third top", 2},
        {30.02, "you sure i'll see seven cards in the third column", 2},
        {30.38, "you sure i'll see seven cards in the first column", 2, true},
        {30.78, "oh", 3},
        {31.56, "oh two", 3},
        {31.58, "oh oh", 3},
        {31.72, "oh cool", 3},
        {32.00, "oh cool ah", 3},
        {32.18, "oh cool our", 3},
        {32.32, "oh cool gone", 3},
        {32.34, "oh cool are you", 3},
    };
    double heardTo = 0;
    for (const TimedOutput& o : handOn(tracker, heardSteps, 22.0, 32.5))
        heardTo = std::max(heardTo, o.output.heardPosition);
    EXPECT_GE(heardTo, 20.5); // "the first column" was followed
    EXPECT_LE(heardTo, 21.0); // and nothing of "Drag the top two"
}

TEST(ScriptTracker, WordsRevisedAsTheUtteranceEndsAreNoReaderGoingBack)
{
    // What the recogniser heard of a sentence read as written (en-gb at 130 words a minute): "the
    // save button" heard as "that i you bought a new" and revised as the utterance ended, after
    // "to keep", already used to place the reader. The revised words are the same sound heard
    // again, not the reader going back to re-read it: the place stays after "your", and "now we
    // look" is followed at once.
    const ScriptDocument document(
        QStringLiteral("Open the settings menu and choose a color for the timeline. Then press the save button to "
                       "keep your changes. Now we look at the list of recent files."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {11.40, "open the settings menu and choose a color for the timeline", 1},
        {12.00, "open the settings menu and choose a color for the timeline", 1, true},
        {13.22, "the", 2},
        {13.30, "then", 2},
        {13.64, "then press", 2},
        {13.84, "then press the", 2},
        {14.18, "then press that i", 2},
        {14.26, "then press that i you", 2},
        {14.46, "then press that i you are", 2},
        {14.54, "then press that i you bought", 2},
        {14.66, "then press that i you are to", 2},
        {14.70, "then press that i you bought a", 2},
        {14.76, "then press that i you bought an", 2},
        {14.94, "then press that i you bought a new to", 2},
        {15.10, "then press that i you bought a new to to", 2},
        {15.12, "then press that i you bought a new to the", 2},
        {15.28, "then press that i you bought a new to keep", 2},
        {15.50, "then press that i you bought a new to keep the all", 2},
        {15.80, "then press that i you bought a new to keep your two", 2},
        {15.92, "then press that i you bought a new to keep your two you", 2},
        {16.18, "then press that i you bought a new to keep your two you do", 2},
        {16.30, "then press that i you bought a new to keep your two you do it", 2},
        {16.34, "then press that i you bought a new to keep the or to use use", 2},
        {16.56, "then press the save button to keep your two the", 2, true},
        {16.98, "the", 3},
        {17.00, "ah", 3},
        {17.04, "now", 3},
        {17.26, "now we", 3},
        {17.48, "now we all", 3},
        {17.50, "now we are", 3},
        {17.54, "now we look", 3},
    };
    double heardTo = 0;
    for (const TimedOutput& o : handOn(tracker, heardSteps, 11.0, 17.8)) {
        EXPECT_GE(o.output.heardPosition, heardTo) << "at " << o.time << " s";
        heardTo = std::max(heardTo, o.output.heardPosition);
    }
    EXPECT_GE(heardTo, 22.0); // "now we look" was followed
}

TEST(ScriptTracker, TheNextSentenceReadAfterItsEndMisheardIsNoGuess)
{
    // What the recogniser heard of a reading as written (en-gb at 180 words a minute): "small
    // studio in", then "Rotterdam" heard as "old you really brought up on", then "every monday",
    // the next sentence's first words, heard after they were said and gone again from its
    // running guess a moment later. Words heard in place of the sentence's end were its end
    // misheard: the next sentence's words after them are the reader's, not the recogniser's
    // guess at what comes next, and are followed at once.
    const ScriptDocument document(
        QStringLiteral("Good morning, my name is Clara Jensen and I work for a small studio in Rotterdam. Every "
                       "Monday at 10 the twelve of us meet for twenty minutes."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {5.22, "oh", 1},
        {5.30, "what", 1},
        {5.48, "little", 1},
        {5.60, "what are you", 1},
        {5.68, "what are you", 1, true}, // begun anew: the recogniser dropped what it had
        {5.68, "looking", 2},
        {5.76, "little we", 2},
        {6.18, "little we when i", 2},
        {6.42, "little we when i is", 2},
        {6.64, "little we when i is ah", 2},
        {7.36, "little we when i is ah i", 2},
        {7.58, "little we when i is ah i knew", 2},
        {7.60, "little we when i is ah i were", 2},
        {7.62, "little we when i is ah i would", 2},
        {7.64, "little we when i is ah i will", 2},
        {7.66, "little we when i is ah i would", 2},
        {7.76, "little we when i is ah i on what", 2},
        {8.24, "little we when i is ah i on what will", 2},
        {8.36, "little we when i is ah i on what old", 2},
        {8.44, "little we when i is ah i on what will see", 2},
        {8.72, "little we when i is ah i on what old you get a", 2},
        {8.88, "little we when i is ah i on what small studio in", 2},
        {8.96, "little we when i is ah i on what will see all", 2},
        {9.26, "little we when i is ah i on what old you really brought and ah", 2},
        {9.28, "little we when i is ah i on what old you really brought up on", 2},
        {9.30, "little we when i is ah i on what old you really brought and ah", 2},
        {9.34, "little we when i is ah i on what old you really brought up on", 2},
        {9.82, "little we when i is ah i on what old you really brought up on an", 2},
        {9.90, "little we when i is ah i on what old you really brought up on an hour", 2},
        {9.92, "little we when i is ah i on what old you really brought up on an", 2},
        {9.94, "little we when i is ah i on what old you really brought up on every", 2},
        {9.98, "little we when i is ah i on what old you really brought up on a real", 2},
        {10.08, "little we when i is ah i on what old you really brought up on every on", 2},
        {10.16, "little we when i is ah i on what old you really brought up on every monday", 2},
        {10.42, "little we when i is ah i on what old you really brought up on a real and i got", 2},
        {10.64, "little we when i is ah i on what old you really brought up on every ten", 2},
        {10.74, "little we when i is ah i on what old you really brought up on every ten the", 2},
        {11.22, "little we when i is ah i on what old you really brought up on every ten the all", 2},
        {11.24, "little we when i is ah i on what old you really brought up on every ten the on", 2},
        {11.32, "little we when i is ah i on what old you really brought up on every ten the all", 2},
        {11.34, "little we when i is ah i on what old you really brought up on every ten the on", 2},
        {11.36, "little we when i is ah i on what old you really brought up on every ten the all", 2},
        {11.38, "little we when i is ah i on what old you really brought up on every ten the on but", 2},
        {11.40, "little we when i is ah i on what old you really brought up on every ten the on was", 2},
        {11.42, "little we when i is ah i on what old you really brought up on every ten the on but", 2},
        {11.44, "little we when i is ah i on what old you really brought up on every ten the on was", 2},
        {11.60, "little we when i is ah i on what old you really brought up on every ten the on was the", 2},
        {11.62, "little we when i is ah i on what old you really brought up on every ten the on was week", 2},
        {11.78, "little we when i is ah i on what old you really brought up on every ten the on was week the", 2},
        {11.80, "little we when i is ah i on what old you really brought up on every ten the on was week full", 2},
        {12.06, "little we when i is ah i on what old you really brought up on every ten the on was week full when", 2},
        {12.08, "little we when i is ah i on what old you really brought up on every ten the on was week for twenty", 2},
        {12.52, "little we when i is ah i on what old you really brought up on every ten the on was week for twenty in the", 2},
        {12.56, "little we when i is ah i on what old you really brought up on every ten the on was week for twenty you get", 2},
    };
    const std::vector<TimedOutput> outputs = handOn(tracker, heardSteps, 5.0, 12.6);
    expectOnlyFollowing(outputs);
    double heardBy = 0;
    for (const TimedOutput& o : outputs)
        if (o.time <= 10.4)
            heardBy = std::max(heardBy, o.output.heardPosition);
    EXPECT_GE(heardBy, 18.0); // "every monday", heard at 10.16 s
}

TEST(ScriptTracker, ANumberGuessedAheadAfterALoneFunctionWordWaitsToBeHeardWhole)
{
    // What the recogniser heard of a reading as written (en-gb at 130 words a minute): "how we
    // on a three" while "release" was being said, its model's guess at "in three steps", gone a
    // moment later. A word still being heard two words ahead of its place in step, after only a
    // lone "a", does not dim "release in three" before the reader says them.
    const ScriptDocument document(
        QStringLiteral("Last week we shipped 4 releases and closed 31 tickets. Today I will show you how we plan a "
                       "release in three steps."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {20.92, "ah us to week we shipped four releases and closed thirty one tickets", 1},
        {21.32, "was week we shipped four releases and closed thirty one tickets", 1, true},
        {21.74, "to", 2},
        {21.98, "to and i", 2},
        {22.60, "to and i will show", 2},
        {22.68, "to and i some", 2},
        {22.78, "to and i will show you", 2},
        {23.02, "to and i will show you how", 2},
        {23.30, "to and i will show you how we", 2},
        {23.64, "to and i will show you how we ah", 2},
        {23.68, "to and i will show you how we are", 2},
        {23.70, "to and i will show you how we ah", 2},
        {23.72, "to and i will show you how we are", 2},
        {23.74, "to and i will show you how we on", 2},
        {23.80, "to and i will show you how we on a", 2},
        {23.90, "to and i will show you how we on our", 2},
        {23.92, "to and i will show you how we on a three", 2},
        {23.94, "to and i will show you how we on a real", 2},
        {24.00, "to and i will show you how we on a really", 2},
        {24.16, "to and i will show you how we on a release", 2},
        {24.26, "to and i will show you how we on a release the", 2},
        {24.28, "to and i will show you how we on a release in", 2},
        {24.30, "to and i will show you how we on a release the", 2},
        {24.32, "to and i will show you how we on a release in", 2},
    };
    const std::vector<TimedOutput> outputs = handOn(tracker, heardSteps, 20.5, 24.4);
    expectOnlyFollowing(outputs);
    double heardTo = 0;
    for (const TimedOutput& o : outputs) {
        heardTo = std::max(heardTo, o.output.heardPosition);
        if (o.time < 24.11) // "in" (word 20) begins
            EXPECT_LE(o.output.heardPosition, 20.0) << "at " << o.time << " s";
    }
    EXPECT_GE(heardTo, 20.0); // "a release", once heard
}

TEST(ScriptTracker, WordsRevisedInPlaceOfThoseThatPlacedTheReaderAreNoTalk)
{
    // The recogniser revises the words that placed the reader at the sentence's end ("on a quiet
    // day" made "so why do you"): the same sound heard again. Two words more are a misheard run,
    // no talk off the script; talk that goes on past what a misheard run holds still is.
    const ScriptDocument document(
        QStringLiteral("It takes about eighteen minutes on a quiet day. When it is finished a message comes."),
        PrompterLanguage::english);
    const std::vector<HeardStep> reading = {
        {0.3, "it", 1},
        {0.6, "it takes", 1},
        {0.9, "it takes about", 1},
        {1.2, "it takes about eighteen", 1},
        {1.5, "it takes about eighteen minutes", 1},
        {1.8, "it takes about eighteen minutes on", 1},
        {2.1, "it takes about eighteen minutes on a", 1},
        {2.4, "it takes about eighteen minutes on a quiet", 1},
        {2.7, "it takes about eighteen minutes on a quiet day", 1},
        {3.0, "it takes about eighteen minutes so why do you", 1},
        {3.4, "it takes about eighteen minutes so why do you are", 1},
        {3.8, "it takes about eighteen minutes so why do you are old", 1},
    };
    {
        ScriptTracker tracker(document);
        tracker.reset(0);
        const std::vector<TimedOutput> outputs = handOn(tracker, reading, 0.0, 5.5);
        expectOnlyFollowing(outputs);
        EXPECT_EQ(outputs.back().output.heardPosition, 9.0);
    }
    {
        std::vector<HeardStep> talk = reading;
        QString words = reading.back().text;
        double time = reading.back().time;
        for (const char* word : {"sorry", "somebody", "rang", "the", "bell", "just", "now"}) {
            words += QStringLiteral(" ") + QString::fromLatin1(word);
            time += 0.3;
            talk.push_back({time, words, 1});
        }
        ScriptTracker tracker(document);
        tracker.reset(0);
        const std::vector<TimedOutput> outputs = handOn(tracker, talk, 0.0, 7.0);
        EXPECT_TRUE(std::any_of(outputs.begin(), outputs.end(), [](const TimedOutput& o) {
            return o.output.state == TrackingState::offScript;
        }));
    }
}

TEST(ScriptTracker, TheRecognisersGuessPastTheNextSentencesFirstWordIsNotDimmed)
{
    // What the recogniser heard of a reading as written (en-us at 130 words a minute, through the
    // application): "the third top law" while "column" was still being said, "top" two words
    // into the next sentence. The sentence heard to its end, a move into the next one that leaves
    // its first word unheard is the recogniser's guess at what comes next: "Drag the" stays
    // undimmed until it is said.
    const ScriptDocument document(
        QStringLiteral("First, open the board and filter it by the label urgent. You should now see seven cards in "
                       "the first column. Drag the top two cards into the column called this week."),
        PrompterLanguage::english);
    ScriptTracker tracker(document);
    tracker.reset(0);
    const std::vector<HeardStep> heardSteps = {
        {30.24, "third open the board and filter it by the label urgent", 1},
        {30.60, "first open the board and filter it by the label urgent", 1, true},
        {30.90, "he", 2},
        {30.92, "you", 2},
        {31.20, "you show", 2},
        {31.30, "you sure", 2},
        {31.50, "you don't our", 2},
        {31.56, "you sure i'll", 2},
        {31.64, "you sure oh", 2},
        {31.68, "you don't ah else", 2},
        {31.72, "you sure i'll see", 2},
        {32.06, "you sure i'll see to", 2},
        {32.12, "you sure i'll see soon", 2},
        {32.22, "you sure i'll see still", 2},
        {32.32, "you sure i'll see seven", 2},
        {32.62, "you sure i'll see to little", 2},
        {32.66, "you sure i'll see seven got", 2},
        {32.68, "you sure i'll see seven our", 2},
        {32.80, "you sure i'll see seven card", 2},
        {32.82, "you sure i'll see seven cards", 2},
        {32.94, "you sure i'll see seven cards the", 2},
        {32.96, "you sure i'll see seven cards in", 2},
        {33.14, "you sure i'll see seven cards in the", 2},
        {33.30, "you sure i'll see seven cards in that", 2},
        {33.38, "you sure i'll see seven cards in the third", 2},
        {33.42, "you sure i'll see seven cards in the clear", 2},
        {33.46, "you sure i'll see seven cards in the third", 2},
        {33.78, "you sure i'll see seven cards in the third to", 2},
        {33.80, "you sure i'll see seven cards in the third still", 2},
        {33.86, "you sure i'll see seven cards in the third law", 2},
        {34.00, "you sure i'll see seven cards in the third column", 2},
        {34.02, "you sure i'll see seven cards in the third lot", 2},
        {34.10, "you sure i'll see seven cards in the third top law", 2},
        {34.16, "you sure i'll see seven cards in the third lot on", 2},
        {34.20, "you sure i'll see seven cards in the third column", 2},
    };
    double heardTo = 0;
    for (const TimedOutput& o : handOn(tracker, heardSteps, 30.0, 34.3)) {
        heardTo = std::max(heardTo, o.output.heardPosition);
        EXPECT_LE(o.output.heardPosition, 21.0) << "at " << o.time << " s"; // "Drag" is said at 34.6 s
    }
    EXPECT_GE(heardTo, 20.0); // "seven cards in the third", read
}

} // namespace
} // namespace qc::teleprompter
