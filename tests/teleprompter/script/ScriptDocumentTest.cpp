/*
 * Pins how ScriptDocument cuts a script into words, sentences and blocks for a given language, and
 * how it blanks bracketed stage directions first. Word ranges are offsets into the script text, so
 * blanking must not shift a character. Sentences and blocks are spans of word indexes, and each
 * word carries the index of the spans that hold it, so the tests check both directions. The last
 * tests cover the choice of speech locale and the parsing of a language code.
 */
#include "teleprompter/script/ScriptDocument.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qc::teleprompter {
namespace {

// Gives the words as written, not in normal form, so one list comparison checks their number,
// order and exact cut.
QStringList wordTexts(const ScriptDocument& document)
{
    QStringList texts;
    for (const auto& word : document.words)
        texts << word.text;
    return texts;
}

TEST(ScriptDocument, NormalizesWordsForComparison)
{
    // Case, accents, apostrophes and punctuation drop out, full-width letters become plain ones,
    // and a sharp s becomes two letters. A lone dash leaves nothing to compare.
    const std::pair<const char*, const char*> cases[] = {
        {"L\u2019Homme", "lhomme"}, {"don't", "dont"}, {"\u00c9lan,", "elan"}, {"3,5", "35"},
        {"\u2014", ""},             {"l\u00e0", "la"}, {"\uff21\uff22", "ab"},  {"Stra\u00dfe", "strasse"},
    };
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(ScriptDocument::normalize(QString::fromUtf8(word)), QString::fromUtf8(expected)) << word;
}

TEST(ScriptDocument, StageDirectionsAreBlankedButKeepTheirLength)
{
    // "[pause]" is 7 characters and the space after it makes 8, so "Hello" keeps its offset 8 and
    // length 5 in the script as written.
    const ScriptDocument document(QStringLiteral("[pause] Hello"), PrompterLanguage::english);
    EXPECT_EQ(document.spokenText, QStringLiteral("        Hello"));
    ASSERT_EQ(document.words.size(), 1u);
    EXPECT_EQ(document.words[0].range, (TextRange{8, 5}));
    EXPECT_EQ(document.sentences.size(), 1u);
    EXPECT_EQ(document.blocks.size(), 1u);

    // Brackets nest: ending the direction at the first "]" would leave "c" as a spoken word.
    EXPECT_EQ(wordTexts(ScriptDocument(QStringLiteral("[a [b] c] d"), PrompterLanguage::english)), QStringList{"d"});
    // A closing bracket that nothing opened stays in the text but makes no word.
    const ScriptDocument stray(QStringLiteral("x ] y"), PrompterLanguage::english);
    EXPECT_EQ(stray.spokenText, QStringLiteral("x ] y"));
    EXPECT_EQ(wordTexts(stray), (QStringList{"x", "y"}));
    // An opening bracket that is never closed blanks nothing, so the rest of the script stays
    // readable.
    EXPECT_EQ(wordTexts(ScriptDocument(QStringLiteral("[ note"), PrompterLanguage::english)), QStringList{"note"});
    // Line breaks inside a direction survive the blanking; the other characters each become one
    // space.
    EXPECT_EQ(ScriptDocument::withoutDirections(QStringLiteral("[a\nb] c")), QStringLiteral("  \n   c"));
}

TEST(ScriptDocument, EmptyAndWordlessScriptsHaveNoSpans)
{
    for (const char* text : {"", "[only a direction]", "\u2014 \u2026 !!"}) {
        const ScriptDocument document(QString::fromUtf8(text), PrompterLanguage::english);
        EXPECT_TRUE(document.words.empty()) << text;
        EXPECT_TRUE(document.sentences.empty()) << text;
        EXPECT_TRUE(document.blocks.empty()) << text;
    }
}

TEST(ScriptDocument, BlocksAreParagraphsBetweenBlankLines)
{
    // A line of spaces and tabs counts as blank. With "\r\n" line ends the text stays one block,
    // though it still splits into two sentences. A paragraph holding only a direction adds no
    // block.
    const struct {
        const char* text;
        std::size_t blocks;
        std::size_t sentences;
    } cases[] = {
        {"One.\n\nTwo.", 2, 2},
        {"One.\n \t\nTwo.", 2, 2},
        {"One.\r\n\r\nTwo.", 1, 2},
        {"One.\n\n[just a direction]\n\nTwo.", 2, 2},
    };
    for (const auto& c : cases) {
        const ScriptDocument document(QString::fromUtf8(c.text), PrompterLanguage::english);
        EXPECT_EQ(document.blocks.size(), c.blocks) << c.text;
        EXPECT_EQ(document.sentences.size(), c.sentences) << c.text;
    }
    // The emptied paragraph takes no index either: "Two three." is block 1, from word 1 to word 2.
    const ScriptDocument gap(QStringLiteral("One.\n\n[x]\n\nTwo three."), PrompterLanguage::english);
    ASSERT_EQ(gap.blocks.size(), 2u);
    EXPECT_EQ(gap.blocks[1], (ScriptSpan{1, 1, 2}));
    EXPECT_EQ(gap.words[2].blockIndex, 1);
}

TEST(ScriptDocument, SpansTileTheWords)
{
    // Twelve words in four sentences: 0 to 1, 2 to 5, 6 to 9 and 10 to 11. The blank line falls
    // after word 5.
    const ScriptDocument document(QStringLiteral("Hello there. How are you today?\n\nA new paragraph here. And more."),
                                  PrompterLanguage::english);
    ASSERT_EQ(document.sentences.size(), 4u);
    // Each sentence must start right where the one before stopped, which rules out gaps and
    // overlaps; ending on the word count rules out words left over.
    int next = 0;
    for (const auto& sentence : document.sentences) {
        EXPECT_EQ(sentence.firstWord, next);
        next = sentence.lastWord + 1;
        // lastWord is inclusive, hence the "<=" here and the "+ 1" above.
        for (int w = sentence.firstWord; w <= sentence.lastWord; ++w)
            EXPECT_EQ(document.words[w].sentenceIndex, sentence.index);
    }
    EXPECT_EQ(next, int(document.words.size()));
    ASSERT_EQ(document.blocks.size(), 2u);
    EXPECT_EQ(document.blocks[0].lastWord, 5);
    // Words may touch but not overlap: a word can begin exactly at the end of the one before, as
    // the parts of a French elision do.
    for (std::size_t i = 1; i < document.words.size(); ++i)
        EXPECT_GT(document.words[i].range.location, document.words[i - 1].range.end() - 1);
}

TEST(ScriptDocument, FrenchElisionsBecomeWordsOfTheirOwn)
{
    const ScriptDocument french(QString::fromUtf8("L\u2019homme aujourd'hui jusqu'\u00e0 Qu'il"), PrompterLanguage::french);
    // The apostrophe stays with the elided part. "aujourd'hui" has one too but is a single word,
    // so it is not split.
    EXPECT_EQ(wordTexts(french), (QStringList{QString::fromUtf8("L\u2019"), "homme", "aujourd'hui",
                                               "jusqu'", QString::fromUtf8("\u00e0"), "Qu'", "il"}));
    // The two parts share the offset 2 as end and start, so together they cover all of the written
    // word.
    EXPECT_EQ(french.words[0].range, (TextRange{0, 2}));
    EXPECT_EQ(french.words[0].normalized, QStringLiteral("l"));
    EXPECT_EQ(french.words[1].range, (TextRange{2, 5}));
    EXPECT_EQ(french.words[2].normalized, QStringLiteral("aujourdhui"));

    // The same spelling is left whole in English; only the normal form loses the apostrophe.
    const ScriptDocument english(QString::fromUtf8("L\u2019homme don't"), PrompterLanguage::english);
    EXPECT_EQ(wordTexts(english), (QStringList{QString::fromUtf8("L\u2019homme"), "don't"}));
    EXPECT_EQ(english.words[0].normalized, QStringLiteral("lhomme"));

    // No split happens when one side of the apostrophe would be empty, after it in "l'" or before
    // it in "'tis".
    for (const char* whole : {"l'", "'tis"})
        EXPECT_EQ(partsOf(PrompterLanguage::french, QString::fromUtf8(whole)).size(), 1u) << whole;
}

TEST(ScriptDocument, NumbersAreWords)
{
    const ScriptDocument document(QStringLiteral("In 2024 we grew."), PrompterLanguage::english);
    ASSERT_EQ(document.words.size(), 4u);
    EXPECT_EQ(document.words[1].normalized, QStringLiteral("2024"));
}

TEST(PrompterLanguage, SpeechLocaleFollowsTheRegion)
{
    // The region of the system locale counts even when its language differs: "en_CA" gives
    // Canadian French. Regions such as LU or US fall back to "fr_FR".
    EXPECT_EQ(speechLocale(PrompterLanguage::french, "fr_BE"), QStringLiteral("fr_BE"));
    EXPECT_EQ(speechLocale(PrompterLanguage::french, "fr_LU"), QStringLiteral("fr_FR"));
    EXPECT_EQ(speechLocale(PrompterLanguage::french, "en_CA"), QStringLiteral("fr_CA"));
    EXPECT_EQ(speechLocale(PrompterLanguage::french, "en_US"), QStringLiteral("fr_FR"));
    EXPECT_EQ(speechLocale(PrompterLanguage::english, "fr_FR"), QStringLiteral("en_US"));
    EXPECT_EQ(languageFromRaw("fr"), PrompterLanguage::french);
    // An unknown code gives no language rather than a default, so the caller has to choose one.
    EXPECT_EQ(languageFromRaw("de"), std::nullopt);
}

} // namespace
} // namespace qc::teleprompter
