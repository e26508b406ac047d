/*
 * Checks how a growing transcription is cut into numbered segments, and how raw text becomes
 * comparable words. The splitter cases set its previous words and segment number by hand, so one
 * call to ingest shows the decision. The word cases go through splitWords and then heardWords,
 * whose result carries alternatives and confidence.
 */
#include "HeardWords.h"

#include "teleprompter/voice/HeardText.h"

#include <gtest/gtest.h>

namespace qc::teleprompter {
namespace {

using qc::test::words;

TEST(TranscriptSplitter, SegmentsOfAGrowingTranscription)
{
    // One changed word after a shared start tells a new utterance from a shortened one: "a b c d"
    // then "a x" closes the old words, while "a b" merely revises them.
    const struct {
        const char* previous;
        const char* now;
        std::vector<std::pair<const char*, bool>> updates; // words, final
    } cases[] = {
        {"a b c", "x", {{"a b c", true}, {"x", false}}},
        {"a b c", "a b", {{"a b", false}}},
        {"a b c d", "a x", {{"a b c d", true}, {"a x", false}}},
        {"a b c d", "a b", {{"a b", false}}},
        {"a b", "", {}},
    };
    for (const auto& c : cases) {
        TranscriptSplitter splitter;
        splitter.segmentID = 7;
        splitter.previous = words(c.previous);
        const auto updates = splitter.ingest(words(c.now), false, 1.0);
        ASSERT_EQ(updates.size(), c.updates.size()) << c.previous << " → " << c.now;
        for (std::size_t i = 0; i < updates.size(); ++i) {
            EXPECT_EQ(updates[i].words, words(c.updates[i].first));
            EXPECT_EQ(updates[i].isFinal, c.updates[i].second);
            // The closed words keep number 7 and the words that start over get 8.
            EXPECT_EQ(updates[i].segmentID, 7 + std::int64_t(i));
        }
    }
    // A final result revises the words of the open segment, however much: "it two weeks" made
    // "it takes about two" is the same utterance, not the recogniser starting over.
    {
        TranscriptSplitter splitter;
        splitter.segmentID = 7;
        splitter.previous = words("it two weeks and ill tick");
        const auto updates = splitter.ingest(words("it takes about two"), true, 1.0);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].words, words("it takes about two"));
        EXPECT_TRUE(updates[0].isFinal);
        EXPECT_EQ(updates[0].segmentID, 7);
        EXPECT_EQ(splitter.segmentID, 8);
    }
    // An empty final result still closes a segment, whereas the empty volatile one above gave no
    // update.
    TranscriptSplitter splitter;
    const auto empty = splitter.ingest({}, true, 2.0);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].words.empty());
    EXPECT_EQ(splitter.segmentID, 1);
}

TEST(HeardText, SplitsLikeTheScript)
{
    EXPECT_EQ(splitWords(QString::fromUtf8("l'homme/femme\u2014demain !"), PrompterLanguage::french),
              (QStringList{"l'", "homme", "femme", "demain"}));
    EXPECT_EQ(splitWords("don't stop-now", PrompterLanguage::english), (QStringList{"don't", "stop", "now"}));

    // Alternatives are compared in normal form, so "their" drops out as the word itself. A phrase
    // of two words loses its alternatives, and a confidence of 0 counts as none.
    const auto heard = heardWords({{"their", 0.8f, {"There", "they're", "their", "thur", "the"}}, {"big house", 0, {"x"}}},
                                  PrompterLanguage::english);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].alternatives, (std::vector<QString>{"there", "theyre", "thur"}));
    EXPECT_EQ(heard[0].confidence, 0.8f);
    EXPECT_TRUE(heard[1].alternatives.empty());
    EXPECT_FALSE(heard[1].confidence);
}

} // namespace
} // namespace qc::teleprompter
