#include "teleprompter/voice/ScriptParts.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qc::teleprompter {
namespace {

// `words` words in sentences of `sentence` words each ("W1 w2 w3. W4 ..."); 0: one sentence.
ScriptDocument numberedScript(int words, int sentence)
{
    QStringList out;
    for (int i = 1; i <= words; ++i) {
        const bool first = sentence > 0 && (i - 1) % sentence == 0;
        const bool last = sentence > 0 && (i % sentence == 0 || i == words);
        out << QStringLiteral("%1%2%3").arg(first ? "W" : "w").arg(i).arg(last ? "." : "");
    }
    return ScriptDocument(out.join(' '), PrompterLanguage::english);
}

TEST(ScriptParts, AScriptOfAFewThousandWordsIsOnePart)
{
    for (const int words : {1, 40, ScriptParts::wholeWords}) {
        const ScriptDocument document = numberedScript(words, 7);
        const ScriptParts parts(document);
        EXPECT_EQ(parts.count(), 1) << words;
        const ScriptPart part = parts.around(words / 2);
        EXPECT_TRUE(part.whole);
        EXPECT_EQ(part.firstWord, 0);
        EXPECT_EQ(part.lastWord, words - 1);
        EXPECT_TRUE(parts.serves(part, 0) && parts.serves(part, words - 1));
        EXPECT_EQ(ScriptParts::document(document, part).spokenText, document.spokenText);
    }
}

// Wherever a long script is read, the part around the reader holds the text the tracker may look
// at from there (150 words ahead, a sentence and 40 words behind) with room to spare, its cells
// begin with sentences, and its own document is its words.
TEST(ScriptParts, ThePartAroundTheReaderHoldsTheTextAroundThem)
{
    const struct {
        int words;
        int sentence;
    } cases[] = {{ScriptParts::wholeWords + 1, 7}, {10'000, 7}, {25'003, 13}, {12'000, 150}, {9'000, 0}};
    for (const auto& c : cases) {
        const ScriptDocument document = numberedScript(c.words, c.sentence);
        const ScriptParts parts(document);
        EXPECT_GT(parts.count(), 1) << c.words;
        EXPECT_EQ(parts.count(), (c.words + ScriptParts::cellWords - 1) / ScriptParts::cellWords) << c.words;
        for (int i = 0; i < parts.count(); ++i) {
            const ScriptPart part = parts.part(i);
            EXPECT_FALSE(part.whole);
            EXPECT_EQ(part.index, i);
            const int start = parts.part(i + 1 < parts.count() ? i + 1 : i).firstWord; // the start of cell i
            if (i > 0 && i + 1 < parts.count()) {
                // A cell begins with a sentence when one begins soon enough after its grid point.
                const int grid = i * ScriptParts::cellWords;
                EXPECT_GE(start, grid);
                EXPECT_LE(start, grid + ScriptParts::sentenceSlack);
                const int sentence = document.words[std::size_t(start)].sentenceIndex;
                if (c.sentence > 0 && c.sentence <= ScriptParts::sentenceSlack) {
                    EXPECT_EQ(document.sentences[std::size_t(sentence)].firstWord, start) << c.words << " cell " << i;
                }
            }
            const ScriptDocument own = ScriptParts::document(document, part);
            ASSERT_EQ(int(own.words.size()), part.lastWord - part.firstWord + 1) << c.words << " part " << i;
            EXPECT_EQ(own.words.front().text, document.words[std::size_t(part.firstWord)].text);
            EXPECT_EQ(own.words.back().text, document.words[std::size_t(part.lastWord)].text);
        }
        for (int word = 0; word < c.words; word += 37) {
            const ScriptPart part = parts.around(word);
            EXPECT_TRUE(parts.serves(part, word)) << c.words << " at " << word;
            if (part.firstWord > 0) {
                EXPECT_GE(word - part.firstWord, ScriptParts::cellWords - ScriptParts::sentenceSlack) << word;
            }
            if (part.lastWord < c.words - 1) {
                EXPECT_GE(part.lastWord - word, ScriptParts::cellWords - ScriptParts::sentenceSlack) << word;
            }
        }
    }
}

// Read from the first word to the last, the parts take over one after the other, each while the
// reader still has more than the tracker's reach ahead in the part before; a reader who wavers a
// few words back and forth at the edge of a cell keeps the part they have.
TEST(ScriptParts, ReadOnTheNextPartTakesOverOnceAndWaveringSwapsNothing)
{
    const ScriptDocument document = numberedScript(10'000, 9);
    const ScriptParts parts(document);
    ScriptPart used = parts.around(0);
    std::vector<int> handedOver;
    for (int word = 0; word < 10'000; ++word) {
        if (parts.serves(used, word))
            continue;
        EXPECT_GE(used.lastWord - word, 150) << "the part before ran out at " << word;
        used = parts.around(word);
        EXPECT_TRUE(parts.serves(used, word));
        handedOver.push_back(used.index);
    }
    // One after the other, up to the one that reaches the script's end.
    std::vector<int> each;
    for (int i = 1; i <= used.index; ++i)
        each.push_back(i);
    EXPECT_EQ(handedOver, each);
    EXPECT_EQ(used.lastWord, 9'999);

    // Where part 4 took over from part 3, the reader goes a few words back and on again.
    const ScriptPart three = parts.part(3);
    int edge = parts.part(4).firstWord; // where part 3's middle cell begins
    while (parts.serves(three, edge))
        ++edge;
    used = parts.around(edge);
    ASSERT_EQ(used.index, 4);
    for (const int word : {edge - 3, edge + 2, edge - 6, edge + 1, edge - 1}) {
        if (!parts.serves(used, word))
            used = parts.around(word);
        EXPECT_EQ(used.index, 4) << "swapped at " << word;
    }
    // A reader moved far off (the text dragged) is out of the part, and the one around them serves.
    EXPECT_FALSE(parts.serves(three, 8'000));
    EXPECT_TRUE(parts.serves(parts.around(8'000), 8'000));
    EXPECT_EQ(parts.around(-5), parts.part(0));
    EXPECT_EQ(parts.around(20'000), parts.part(parts.count() - 1));
}

} // namespace
} // namespace qc::teleprompter
