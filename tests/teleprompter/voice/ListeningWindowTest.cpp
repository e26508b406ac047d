/*
 * Drives the path from decoded sound to numbered transcript segments, then the prompt text and the
 * choice of recogniser. ListeningWindow takes sound through append and decoded words through
 * decoded, and answers with an optional final chunk followed by a volatile one.
 * TranscriptAssembler takes such chunks in order and turns them into updates of an open segment.
 * Sound here is a constant level and the decodes are written by hand, so no recogniser runs and
 * times can be checked exactly. The order of append and decoded calls matters, since word times
 * count from where the window starts at that moment.
 */
#include "HeardWords.h"

#include "teleprompter/voice/FollowRoad.h"
#include "teleprompter/voice/ListeningWindow.h"
#include "teleprompter/voice/ScriptPrompt.h"
#include "teleprompter/voice/TranscriptAssembler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace qc::teleprompter {
namespace {

using qc::test::words;

// Joins the words as heard, not their normal form, so comparisons see case and punctuation.
QString texts(const std::vector<HeardWord>& heard)
{
    QStringList list;
    for (const auto& word : heard)
        list << word.text;
    return list.join(' ');
}

// "the@0.5 cat@1.2" heard in the window: each word ends at the given second of the window.
std::vector<DecodedWord> decode(const QString& text)
{
    std::vector<DecodedWord> result;
    for (const QString& item : text.split(' ', Qt::SkipEmptyParts)) {
        const auto parts = item.split('@');
        const double end = parts[1].toDouble();
        result.push_back({parts[0], std::max(0.0, end - 0.3), end});
    }
    return result;
}

// The default level of 0.1 counts as speech. The pause test passes 0.001 or 0 to get silence.
void appendSeconds(ListeningWindow& window, double seconds, float level = 0.1f)
{
    // Rounding rather than truncating keeps a product just under a whole number from losing a
    // sample.
    const std::vector<float> sound(std::size_t(std::lround(seconds * ListeningWindow::rate)), level);
    window.append(sound);
}

// Each step: sound arrives, one decode hears these words; what became final, what stays open,
// and where the window starts afterwards (seconds since listening began).
struct Step {
    // Sound added by this step alone, whereas startAfter counts from the beginning of listening.
    double seconds;
    const char* heard;
    const char* final;
    const char* open;
    double startAfter;
};

// One window lives through all the steps, so each decode is compared with what the step before
// left open. A failed ASSERT leaves only this function, and the test goes on with its next call.
void play(const char* name, const std::vector<Step>& steps, PrompterLanguage language = PrompterLanguage::english)
{
    ListeningWindow window(language);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        appendSeconds(window, step.seconds);
        const auto chunks = window.decoded(decode(QString::fromUtf8(step.heard)));
        const auto where = std::string(name) + ", decode " + std::to_string(i + 1);
        // Must come before the calls to back() and front(), which need a chunk to be there.
        ASSERT_FALSE(chunks.empty()) << where;
        // The volatile chunk comes last even when it has no words, so a second chunk can only be a
        // final one ahead of it.
        const bool hasFinal = chunks.size() == 2;
        ASSERT_TRUE(chunks.back().isFinal == false) << where;
        EXPECT_EQ(hasFinal ? texts(chunks.front().words) : QString(), QString::fromUtf8(step.final)) << where;
        if (hasFinal)
            EXPECT_TRUE(chunks.front().isFinal) << where;
        EXPECT_EQ(texts(chunks.back().words), QString::fromUtf8(step.open)) << where;
        EXPECT_NEAR(window.start(), step.startAfter, 1e-3) << where;
        // The volatile chunk reaches to the end of the sound, not to the end of its last word.
        EXPECT_NEAR(chunks.back().rangeEnd, window.end(), 1e-3) << where;
    }
}

TEST(ListeningWindow, WordsBecomeFinalWhenTwoDecodesInARowAgree)
{
    // The last cut adds up from the one before: the window starts at 0.9 s and "fox" ends 1.0 s
    // into it, so it then starts at 1.9 s.
    play("agreement grows",
         {
             {1.0, "the@0.4 quick@0.9", "", "the quick", 0},
             // "the quick" agreed: final, and their sound (up to 0.9 s) leaves the window.
             {0.5, "the@0.4 quick@0.9 brow@1.4", "the quick", "brow", 0.9},
             // Times are now from 0.9 s; "brow" was read again as "brown": nothing agrees.
             {0.5, "brown@0.5 fox@1.0", "", "brown fox", 0.9},
             {0.5, "brown@0.5 fox@1.0 jumps@1.5", "brown fox", "jumps", 1.9},
         });
    play("the comparison is on the normal form, the final text is the newer reading",
         {
             {1.0, "Hello,@0.5 World@0.9", "", "Hello, World", 0},
             {0.5, "hello@0.5 world.@0.9", "hello world.", "", 0.9},
         });
    // Only agreement from the first open word on counts. "cat sat" is the same in the first two
    // decodes, but "a" against "the" stands before it, so nothing is final until the third.
    play("a first word read differently holds back everything after it",
         {
             {1.0, "a@0.3 cat@0.6 sat@0.9", "", "a cat sat", 0},
             {0.5, "the@0.3 cat@0.6 sat@0.9", "", "the cat sat", 0},
             {0.5, "the@0.3 cat@0.6 sat@0.9 down@1.4", "the cat sat", "down", 0.9},
         });
    play("silence: nothing heard, nothing final",
         {
             {1.0, "", "", "", 0},
             {0.5, "", "", "", 0},
         });
    // 3.0 s lies beyond the 1.0 s and then 1.5 s of sound. Without the limit the cut after "late"
    // would put the window's start past its end.
    play("a word placed past the sound ends with the window",
         {
             {1.0, "late@3.0", "", "late", 0},
             {0.5, "late@3.0", "late", "", 1.5},
         });
    // One decoded word gives two heard words here. Both become final together, and the cut falls
    // at 0.8 s, where the decoded word ended.
    play("French elisions are words of their own",
         {
             {1.0, "l'homme@0.8", "", "l' homme", 0},
             {0.5, "l'homme@0.8 part@1.3", "l' homme", "part", 0.8},
         },
         PrompterLanguage::french);
}

TEST(ListeningWindow, NeverHoldsMoreThanEightSecondsAndWordsItDropsBecomeFinal)
{
    ListeningWindow window(PrompterLanguage::english);
    appendSeconds(window, 3);
    window.decoded(decode("one@1.0 two@2.0 three@2.9"));
    ASSERT_EQ(window.open().size(), 3u);
    appendSeconds(window, 6.5); // 9.5 s heard: the first 1.5 s are gone, and "one" with them
    EXPECT_NEAR(window.end() - window.start(), ListeningWindow::maxSeconds, 1e-3);
    EXPECT_NEAR(window.start(), 1.5, 1e-3);
    // Dropping happens as the sound is appended, before another decode. "one" ended at 1.0 s,
    // ahead of the new start at 1.5 s, and waits outside open() until the next decode.
    ASSERT_EQ(window.open().size(), 2u);
    EXPECT_EQ(window.open()[0].word.text, "two");
    // The next decode hears the window from 1.5 s: "two" ends at 0.5 s into it and agrees; "one",
    // which nothing can hear again, is final before it.
    const auto chunks = window.decoded(decode("two@0.5 three@1.4 four@3.0"));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(texts(chunks[0].words), "one two three");
    // "three" ends 1.4 s into a window that starts at 1.5 s, which gives 2.9 s, the same moment as
    // in the first decode.
    EXPECT_NEAR(chunks[0].rangeEnd, 2.9, 1e-3);
    EXPECT_NEAR(window.start(), 2.9, 1e-3);
    EXPECT_EQ(texts(chunks[1].words), "four");

    // Dropped words are final at the next decode even when nothing agrees in it.
    appendSeconds(window, 9); // "four" is gone unconfirmed
    const auto next = window.decoded(decode("five@1.0"));
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(texts(next[0].words), "four");
    EXPECT_TRUE(next[0].isFinal);
    EXPECT_EQ(texts(next[1].words), "five");
    EXPECT_NEAR(window.start(), 18.5 - ListeningWindow::maxSeconds, 1e-3); // nothing agreed: no cut
}

TEST(ListeningWindow, DecodesOnceEnoughNewSoundArrived)
{
    ListeningWindow window(PrompterLanguage::english);
    appendSeconds(window, 0.6);
    EXPECT_FALSE(window.readyToDecode()); // too short for the recogniser
    appendSeconds(window, 0.6);
    EXPECT_TRUE(window.readyToDecode());
    // A decode that hears nothing still uses up the new sound. From here the wait is for sound
    // since that decode: 0.4 s is too little, 0.5 s is enough.
    window.decoded({});
    EXPECT_FALSE(window.readyToDecode());
    appendSeconds(window, 0.4);
    EXPECT_FALSE(window.readyToDecode());
    appendSeconds(window, 0.1);
    EXPECT_TRUE(window.readyToDecode());
}

TEST(ListeningWindow, APauseWithNothingOpenIsNotDecoded)
{
    ListeningWindow window(PrompterLanguage::english);
    // Silence is trimmed from the front while end() goes on counting, so times stay those of the
    // whole session.
    appendSeconds(window, 3, 0.001f);
    EXPECT_FALSE(window.readyToDecode());
    EXPECT_NEAR(window.end() - window.start(), ListeningWindow::shortestDecode, 1e-3); // the lead-in kept
    EXPECT_NEAR(window.end(), 3, 1e-3);
    // Half a second alone would be too short to decode. The silence kept before it makes up the
    // length, so speech after a pause is heard at once.
    appendSeconds(window, 0.5, 0.2f);
    EXPECT_TRUE(window.readyToDecode());
    window.decoded(decode("hi@1.5"));
    // A word still open is decoded again in the pause after it, to become final.
    appendSeconds(window, 0.5, 0.0f);
    EXPECT_TRUE(window.readyToDecode());
    const auto chunks = window.decoded(decode("hi@1.5"));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(texts(chunks[0].words), "hi");
    // With "hi" final nothing is open, so further silence is again left undecoded.
    appendSeconds(window, 2, 0.0f);
    EXPECT_FALSE(window.readyToDecode());
}

// Chunks fed in order, the updates each gives: "segment:words" with a trailing "!" when final.
TEST(TranscriptAssembler, FinalAndVolatileChunksMakeSegments)
{
    struct Case {
        const char* name;
        std::vector<RecognizerChunk> chunks;
        std::vector<const char*> updates;
    };
    // The end time matters as much as the words: a final chunk is measured against the end of the
    // last volatile one.
    const auto volatileChunk = [](const char* text, double end) { return RecognizerChunk{words(text), false, 0, end}; };
    const auto finalChunk = [](const char* text, double end) { return RecognizerChunk{words(text), true, 0, end}; };
    // In the windowed case "a b" is final up to 1.5 s while volatile sound reached 2 s, so "c"
    // stays and segment 0 remains open. The final "c d" reaches 2.5 s, the volatile end, and
    // closes it. The empty volatile chunk after that gives no update, hence four updates from five
    // chunks.
    const Case cases[] = {
        {"nothing heard, nothing final", {volatileChunk("", 1)}, {}},
        {"final words that reach the volatile end close the segment",
         {volatileChunk("a b", 2), finalChunk("a b", 2)},
         {"0:a b", "0:a b!"}},
        {"final words short of the volatile end keep it open",
         {volatileChunk("a b c", 2), finalChunk("a", 1)},
         {"0:a b c", "0:a b c"}},
        {"the windowed road: final then the new volatile words",
         {volatileChunk("a b c", 2), finalChunk("a b", 1.5), volatileChunk("c d", 2.5), finalChunk("c d", 2.5),
          volatileChunk("", 3)},
         {"0:a b c", "0:a b c", "0:a b c d", "0:a b c d!"}},
    };
    for (const Case& c : cases) {
        TranscriptAssembler assembler;
        std::vector<std::string> seen;
        for (const auto& chunk : c.chunks)
            for (const auto& update : assembler.ingest(chunk, 1))
                seen.push_back(std::to_string(update.segmentID) + ":" + texts(update.words).toStdString()
                               + (update.isFinal ? "!" : ""));
        // The expected texts are turned into strings so that contents are compared, not pointers.
        EXPECT_EQ(seen, std::vector<std::string>(c.updates.begin(), c.updates.end())) << c.name;
    }

    // Length closes a segment too. The forty final words end at 4 s, short of the volatile end at
    // 5 s, which would otherwise keep it open. The words left over, "x y", move to segment 1.
    TranscriptAssembler full;
    QStringList forty;
    for (int i = 0; i < 40; ++i)
        forty << QString("w%1").arg(i);
    // The buffer behind qPrintable lasts until the end of this statement, which is enough because
    // the lambda makes its words from it at once.
    full.ingest(volatileChunk(qPrintable(forty.join(' ') + " x y"), 5), 1);
    const auto closed = full.ingest(finalChunk(qPrintable(forty.join(' ')), 4), 1);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_TRUE(closed[0].isFinal);
    EXPECT_EQ(closed[0].words.size(), 40u);
    EXPECT_EQ(closed[1].segmentID, 1);
    EXPECT_EQ(texts(closed[1].words), "x y");
    EXPECT_FALSE(closed[1].isFinal);

    TranscriptAssembler ending;
    ending.ingest(volatileChunk("p q", 1), 1);
    const auto flushed = ending.flush(2);
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_TRUE(flushed[0].isFinal);
    EXPECT_EQ(texts(flushed[0].words), "p q");
    // After a flush nothing is open, so closing again gives no update and uses up no segment
    // number.
    EXPECT_TRUE(ending.closeSegment(3).empty());
    EXPECT_EQ(ending.segmentID, 1);
}

TEST(ScriptPrompt, TheSentenceBeingReadAndTheTwoAfterIt)
{
    const ScriptDocument script(QString::fromUtf8("Un chat dort.\nIl rêve [pause] d'un oiseau.\nLe jour se lève. La fin."),
                                PrompterLanguage::french);
    // Line breaks become spaces and the bracketed cue is left out, since it isn't spoken.
    EXPECT_EQ(comingSentences(script, 0), QString::fromUtf8("Un chat dort. Il rêve d'un oiseau. Le jour se lève."));
    const int lastSentenceWord = int(script.words.size()) - 1;
    EXPECT_EQ(comingSentences(script, lastSentenceWord), "La fin.");
    // Word 4 is "rêve", the second word of its sentence. The prompt still begins at "Il", where
    // the sentence starts.
    EXPECT_EQ(comingSentences(script, 4), QString::fromUtf8("Il rêve d'un oiseau. Le jour se lève. La fin."));
    // An index past the end of an empty script must give an empty prompt, not a read out of range.
    EXPECT_EQ(comingSentences(ScriptDocument("", PrompterLanguage::english), 3), "");

    // One sentence of 500 characters has no inner sentence end to stop at, so the limit has to cut
    // inside it. Ending in "word" shows that the cut falls between words.
    QString longText;
    for (int i = 0; i < 100; ++i)
        longText += "word ";
    const QString cut = comingSentences(ScriptDocument(longText + ".", PrompterLanguage::english), 0);
    EXPECT_LE(cut.size(), maxPromptCharacters);
    EXPECT_TRUE(cut.endsWith("word"));
}

TEST(FollowRoad, ByLanguageAndInstalledModels)
{
    const struct {
        PrompterLanguage language;
        bool pocketsphinx;
        bool whisper;
        // No value means an error is expected, and sentenceStart is then the beginning of its
        // message.
        std::optional<FollowRoad> road;
        const char* sentenceStart;
    } cases[] = {
        {PrompterLanguage::english, true, true, FollowRoad::pocketsphinx, ""},
        {PrompterLanguage::english, true, false, FollowRoad::pocketsphinx, ""},
        {PrompterLanguage::english, false, true, FollowRoad::whisper, ""},
        {PrompterLanguage::english, false, false, std::nullopt, "English speech recognition isn't available"},
        {PrompterLanguage::french, true, true, FollowRoad::whisper, ""},
        {PrompterLanguage::french, true, false, std::nullopt,
         "The French speech model isn't downloaded yet. Download it on the Speech page of Settings."},
    };
    for (const auto& c : cases) {
        // The two flags fill the argument by position, pocketsphinx first. English takes
        // pocketsphinx when it can and whisper otherwise, while French has whisper alone.
        const auto road = followRoad(c.language, {c.pocketsphinx, c.whisper});
        const auto where = std::to_string(int(c.language)) + (c.pocketsphinx ? " ps" : "") + (c.whisper ? " whisper" : "");
        if (c.road) {
            ASSERT_TRUE(road) << where;
            EXPECT_EQ(*road, *c.road) << where;
        } else {
            ASSERT_FALSE(road) << where;
            // Searching backwards from position 0 can match only at the start, so this tests a
            // prefix.
            EXPECT_EQ(road.error().rfind(c.sentenceStart, 0), 0u) << where << ": " << road.error();
            EXPECT_NE(road.error().find("Speech page of Settings"), std::string::npos) << where;
        }
    }
}

} // namespace
} // namespace qc::teleprompter
