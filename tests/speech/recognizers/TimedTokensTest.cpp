/*
 * Checks how the timed tokens of two recognisers are joined into words. Whisper's tokens carry an
 * id and times in hundredths of a second, while Parakeet's carry seconds and a confidence, and its
 * function also returns how many words it dropped. Both tests walk a table, compare the number of
 * words first, and then the text exactly and the times within a tiny tolerance.
 */
#include "speech/recognizers/TimedTokens.h"

#include <gtest/gtest.h>

namespace qc::speech {
namespace {

using Words = std::vector<RecordingTranscript::Word>;
// Given to whisperWords to tell special tokens from text: this id and one 300 above it leave no
// trace, while small ids such as 10 make words.
constexpr int eot = 50257;

TEST(WhisperWords, TokensJoinIntoWordsWithTheirTimes)
{
    struct Case {
        const char* name;
        std::vector<WhisperToken> tokens;
        Words expected;
    };
    // In the first row "jour" moves the end to 1.5, and the comma, which lasts until 1.6, leaves
    // it there. The skipped tokens of the second row run from 0 to 900, so one that slipped
    // through would show in the times of "oui". In the fourth, the end of 250 is raised to the
    // start of 300, and the minimum length then gives 3.02.
    const Case cases[] = {
        {"a spaced token opens a word, an unspaced one and punctuation continue it; only letters move the end",
         {{10, " Bon", 100, 120}, {11, "jour", 120, 150}, {12, ",", 150, 160}},
         {{"Bonjour,", 1.0, 1.5}}},
        {"special and timestamp tokens, empty and blank texts leave no trace",
         {{eot, " x", 0, 900}, {eot + 300, "[_TT_5]", 0, 900}, {13, "", 0, 900}, {14, "  ", 0, 900}, {15, " oui", 200, 230}},
         {{"oui", 2.0, 2.3}}},
        {"a first token of punctuation starts a word of its own",
         {{16, "\u00ab", 50, 60}, {17, " Salut", 60, 90}},
         {{"\u00ab", 0.5, 0.6}, {"Salut", 0.6, 0.9}}},
        {"an end before the start ends at the start, and a word lasts at least 0.02 s",
         {{18, " non", 300, 250}},
         {{"non", 3.0, 3.02}}},
        {"a spaced punctuation token does not open a word",
         {{19, " merci", 400, 430}, {20, " !", 430, 470}},
         {{"merci!", 4.0, 4.3}}},
    };
    for (const auto& c : cases) {
        const Words got = whisperWords(c.tokens, eot);
        // Stops on a different count, so the loop never indexes past either list.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.name;
            EXPECT_NEAR(got[i].start, c.expected[i].start, 1e-9) << c.name;
            EXPECT_NEAR(got[i].end, c.expected[i].end, 1e-9) << c.name;
        }
    }
}

TEST(ParakeetWords, TokensJoinIntoWordsAndUnsureOnesAreDropped)
{
    struct Case {
        const char* name;
        std::vector<ParakeetToken> tokens;
        Words expected;
        int dropped;
    };
    // A token that begins with this character opens a new word; a letter token without it joins
    // the word before.
    const std::string mark = "\u2581";
    // The blank tokens would be fatal to "un" if they counted: the mean confidence would fall to
    // 0.9 / 4 = 0.225 and the span would grow to 4 s, and either one drops a word. In the
    // confidence row, 0.3 and 0.4 average 0.35 and "yess" stays, while "no" at 0.34 goes and is
    // counted. After a lone mark, "two" starts at its own 0.4, not at the mark's 0.2.
    const Case cases[] = {
        {"no tokens", {}, {}, 0},
        {"marked starts, a letter token joining, punctuation trailing without moving ends",
         {{mark + "hel", 0.10, 0.20, 0.9f}, {"lo", 0.20, 0.30, 0.9f}, {",", 0.30, 0.50, 0.9f},
          {mark + "world", 0.60, 0.90, 0.9f}, {".", 0.90, 1.20, 0.9f}},
         {{"hello,", 0.10, 0.30}, {"world.", 0.60, 0.90}}, 0},
        {"blank, pad and empty tokens leave no trace, not even in the times",
         {{mark + "un", 1.0, 1.1, 0.9f}, {"<blank>", 1.1, 5.0, 0.0f}, {"<pad>", 1.1, 5.0, 0.0f}, {"", 1.1, 5.0, 0.0f}},
         {{"un", 1.0, 1.1}}, 0},
        {"a first token of punctuation starts a word", {{"\u00bf", 0.0, 0.1, 0.9f}}, {{"\u00bf", 0.0, 0.1}}, 0},
        {"a span over 2.5 s is dropped however sure; exactly 2.5 s is kept",
         {{mark + "long", 0.0, 2.6, 1.0f}, {mark + "edge", 3.0, 5.5, 1.0f}},
         {{"edge", 3.0, 5.5}}, 1},
        {"a mean confidence of exactly 0.35 is kept, below it dropped",
         {{mark + "yes", 0.0, 0.1, 0.3f}, {"s", 0.1, 0.2, 0.4f}, {mark + "no", 0.3, 0.4, 0.34f}},
         {{"yess", 0.0, 0.2}}, 1},
        {"a one-token word with no length lasts 0.02 s", {{mark + "a", 0.5, 0.5, 0.9f}}, {{"a", 0.5, 0.52}}, 0},
        {"a lone mark closes the word and its own start and confidence are lost",
         {{mark + "one", 0.0, 0.1, 0.9f}, {mark, 0.2, 0.3, 0.0f}, {"two", 0.4, 0.5, 0.9f}},
         {{"one", 0.0, 0.1}, {"two", 0.4, 0.5}}, 0},
    };
    for (const auto& c : cases) {
        const auto [got, dropped] = parakeetWords(c.tokens);
        // Checked before the assertion on size, so a wrong count is reported even when that
        // assertion ends the test.
        EXPECT_EQ(dropped, c.dropped) << c.name;
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.name;
            EXPECT_NEAR(got[i].start, c.expected[i].start, 1e-9) << c.name;
            EXPECT_NEAR(got[i].end, c.expected[i].end, 1e-9) << c.name;
        }
    }
}

} // namespace
} // namespace qc::speech
