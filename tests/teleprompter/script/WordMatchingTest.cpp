/*
 * Pins the measures used to decide whether a heard word stands for a script word: number values,
 * spelling and sound likeness, the spoken readings of digits, and phonetic keys.
 * WordMatching::similarity is the score where these meet, so the number tests check it beside
 * SpokenNumbers. ScriptIndex comes last and gives the script's words their vocabulary ids and
 * their weights as evidence.
 */
#include "teleprompter/script/PhoneticKey.h"
#include "teleprompter/script/ScriptIndex.h"
#include "teleprompter/script/SpokenNumbers.h"
#include "teleprompter/script/WordMatching.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qc::teleprompter {
namespace {

TEST(WordMatching, NumberValues)
{
    // Ordinals are kept apart from cardinals by an offset of 1000, so "1st", "first" and
    // "premiere" are all 1001 while "one" could not equal them. Cardinals stop at 100, well below
    // that offset; 101, 1000 and negative numbers have no value here.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"twenty", 20}, {"1st", 1001}, {"first", 1001}, {"premiere", 1001}, {"100", 100}, {"007", 7},
        {"+7", 7},      {"six", 6},    {"101", std::nullopt}, {"-3", std::nullopt}, {"1000", std::nullopt},
        {"cat", std::nullopt},
    };
    for (const auto& [word, value] : cases)
        EXPECT_EQ(WordMatching::numberValue(word), value) << word;
}

TEST(WordMatching, Similarity)
{
    EXPECT_EQ(WordMatching::similarity("four", "4"), 1.0f);
    EXPECT_EQ(WordMatching::similarity("fourth", "4th"), 1.0f);
    // Two different numbers score nothing, however alike they might look or sound.
    EXPECT_EQ(WordMatching::similarity("five", "4"), 0.0f);
    EXPECT_EQ(WordMatching::similarity("cat", ""), 0.0f);
    EXPECT_EQ(WordMatching::similarity("window", "window"), 1.0f);
    // Sound alone never reaches a full match.
    EXPECT_LE(WordMatching::similarity("their", "there"), 0.92f);
    EXPECT_GT(WordMatching::similarity("their", "there"), 0.6f);
    // Three edits over the longer length, 7, leave 4/7, about 0.57.
    EXPECT_NEAR(WordMatching::similarity("kitten", "sitting"), 1 - 3.0f / 7, 1e-6);
    EXPECT_EQ(WordMatching::levenshtein("", "abc"), 3);
}

// Numbers written in digits are heard as words: each way of saying one, and a heard word of it
// close to a match, so the tracker takes "four oh four" for "404".
TEST(SpokenNumbers, ReadingsAndHeardWords)
{
    // Joins each reading into one string. The order of the readings is part of what is compared.
    const auto said = [](const char* token) {
        QStringList texts;
        for (const QStringList& words : SpokenNumbers::readings(token))
            texts << words.join(' ');
        return texts;
    };
    // Three digits or more can also be read digit by digit, with zero as "oh", and four digits in
    // pairs: 2026 as "twenty twenty six". 31 has only its plain reading, and leading zeros leave
    // only the digits. Ordinals, mixed tokens and very long numbers have no reading.
    const std::pair<const char*, QStringList> cases[] = {
        {"404", {"four hundred four", "four hundred and four", "four oh four"}},
        {"8080", {"eight thousand eighty", "eight thousand and eighty", "eighty eighty", "eight oh eight oh"}},
        {"31", {"thirty one"}},
        {"10", {"ten"}},
        {"2026", {"two thousand twenty six", "two thousand and twenty six", "twenty twenty six", "two oh two six"}},
        {"007", {"oh oh seven"}},
        {"4th", {}},
        {"w1", {}},
        {"", {}},
        {"1234567890123", {}},
    };
    for (const auto& [token, readings] : cases)
        EXPECT_EQ(said(token), readings) << token;

    // "and" occurs in a reading of 404 yet is not part of it, since it would match ordinary
    // speech. "thirty" belongs to 30000, read as "thirty thousand", but not to 13.
    const struct {
        const char* heard;
        const char* script;
        bool close;
    } words[] = {
        {"thirty", "31", true},   {"one", "31", true},    {"oh", "404", true},      {"hundred", "404", true},
        {"eighty", "8080", true}, {"and", "404", false},  {"five", "404", false},   {"thirty", "30000", true},
        {"seven", "31", false},   {"thirty", "13", false},
    };
    for (const auto& w : words) {
        // Both functions must agree on each pair. The bounds 0.8 and 0.72 leave a gap, so a part
        // of a number cannot be confused with an unrelated word.
        EXPECT_EQ(SpokenNumbers::isPartOf(w.heard, w.script), w.close) << w.heard << " " << w.script;
        if (w.close)
            EXPECT_GT(WordMatching::similarity(w.heard, w.script), 0.8f) << w.heard << " " << w.script;
        else
            EXPECT_LT(WordMatching::similarity(w.heard, w.script), 0.72f) << w.heard << " " << w.script;
    }
    // A word that says the whole number still scores in full, above one that says only a part.
    EXPECT_EQ(WordMatching::similarity("four", "4"), 1.0f);
}

TEST(PhoneticKey, Keys)
{
    // In these keys "0" is the "th" sound and "X" the "ch" or "sh" sound. The alternate holds a
    // second way to say the word, as "church" with hard sounds, and equals the primary where there
    // is none. The doubled word shows that a key stops at eight characters.
    const struct {
        const char* word;
        const char* primary;
        const char* alternate;
    } cases[] = {
        {"smith", "SM0", "SMT"}, {"knight", "NT", "NT"}, {"phone", "FN", "FN"}, {"xavier", "SFR", "SFR"},
        {"christ", "KRST", "KRST"}, {"signed", "SNT", "SNT"}, {"", "", ""}, {"church", "XRX", "KRK"},
        {"strengthsstrengths", "STRNK0ST", "STRNKTST"},
    };
    for (const auto& c : cases) {
        const PhoneticKey key = PhoneticKey::compute(c.word);
        EXPECT_EQ(key.primary, c.primary) << c.word;
        EXPECT_EQ(key.alternate, c.alternate) << c.word;
    }
    // The primaries differ, but the alternate of one equals the primary of the other, which is
    // enough for a full match. Two empty keys share no sound and score 0.
    EXPECT_EQ((PhoneticKey{"SM0", "SMT"}).similarity(PhoneticKey{"SMT", "SMT"}), 1.0f);
    EXPECT_EQ(PhoneticKey{}.similarity(PhoneticKey{}), 0.0f);
}

TEST(ScriptIndex, VocabularyAndWeights)
{
    // The second argument is the weight given to function words. Ids follow first appearance, so
    // the repeated words reuse 0 and 1.
    const ScriptIndex index(ScriptDocument(QStringLiteral("the cat the cat"), PrompterLanguage::english), 0.25f);
    EXPECT_EQ(index.vocabulary, (std::vector<QString>{"the", "cat"}));
    EXPECT_EQ(index.vocabID, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(index.isFunctionWord[0]);
    EXPECT_EQ(index.weight[0], 0.25f);
    // "cat" starts from 0.84 and is divided because it occurs twice: 0.84 / 1.243 is about 0.68. A
    // repeated word says less about the place in the script.
    EXPECT_NEAR(index.weight[1], 0.84 / (1 + 0.35 * std::log(2.0)), 1e-5);

    // Each word occurs once, so nothing is divided (the logarithm of 1 is 0) and the length alone
    // shows: 1.0 for five letters, 1.4 for eleven. The single letter "x" is treated as a function
    // word.
    const ScriptIndex single(ScriptDocument(QStringLiteral("x house elephantine"), PrompterLanguage::english), 0.25f);
    EXPECT_TRUE(single.isFunctionWord[0]);
    EXPECT_EQ(single.weight[0], 0.25f);
    EXPECT_NEAR(single.weight[1], 1.0, 1e-6);
    EXPECT_NEAR(single.weight[2], 1.4, 1e-6);

    const ScriptIndex french(ScriptDocument(QStringLiteral("le chat"), PrompterLanguage::french), 0.25f);
    EXPECT_TRUE(french.isFunctionWord[0]);
    EXPECT_FALSE(french.isFunctionWord[1]);
}

} // namespace
} // namespace qc::teleprompter
