/*
 * Checks the cuts that cleanup() proposes for a transcript: filler words, and retakes where
 * something is said again. Helpers lay words out at regular times, wrap them in a transcript of
 * one segment and pick the retakes out of the result. The tests then compare the span, the text
 * cut, the text kept and the order of the proposals.
 */
#include "speech/transcript/RecordingTranscript.h"

#include <gtest/gtest.h>

namespace qc::speech {
namespace {

using Word = RecordingTranscript::Word;
using Cleanup = RecordingTranscript::Cleanup;
using Kind = Cleanup::Kind;

// Words spoken one after another, 0.3 s each with 0.1 s between, starting at `from`.
std::vector<Word> spoken(std::initializer_list<const char*> texts, double from = 0)
{
    std::vector<Word> out;
    double t = from;
    for (const char* text : texts) {
        // Word number i, counted from 0, starts at from + 0.4 * i, which is where the expected
        // times below come from: the fifth word starts at 1.6.
        out.push_back({text, t, t + 0.3});
        t += 0.4;
    }
    return out;
}

// The segment's own times and text stay zero and empty, so the expected cuts rest on the words
// alone.
RecordingTranscript transcript(std::vector<Word> words, std::string language = "en")
{
    RecordingTranscript t;
    t.language = std::move(language);
    t.segments = {{0, 0, "", std::move(words)}};
    return t;
}

// Keeps the order of the proposals. The table needs this because a case such as "click um click"
// holds a filler too.
std::vector<Cleanup> retakes(const std::vector<Cleanup>& all)
{
    std::vector<Cleanup> out;
    for (const Cleanup& c : all)
        if (c.kind == Kind::retake)
            out.push_back(c);
    return out;
}

TEST(Cleanup, FillersGetMarginsClippedToNeighbours)
{
    // The margin is 0.05 s on each side, and here both neighbours are far enough away to leave it
    // whole.
    auto one = transcript({{"So", 0.0, 0.3}, {"um", 0.5, 0.7}, {"we", 1.0, 1.2}, {"go", 1.3, 1.5}}).cleanup();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].kind, Kind::filler);
    EXPECT_NEAR(one[0].start, 0.45, 1e-9);
    EXPECT_NEAR(one[0].end, 0.75, 1e-9);
    EXPECT_EQ(one[0].cut, "um");
    EXPECT_FALSE(one[0].kept);

    // Punctuation around a filler doesn't hide it. The full margin would end the first cut at
    // 1.25, but the next word starts at 1.22 and stops it there; the second would start at 1.17
    // and is held at 1.2, where the first word ends.
    auto close = transcript({{"uh,", 1.0, 1.2}, {"(um)", 1.22, 1.4}}).cleanup();
    ASSERT_EQ(close.size(), 2u);
    EXPECT_NEAR(close[0].start, 0.95, 1e-9); // first word: the full margin
    EXPECT_NEAR(close[0].end, 1.22, 1e-9);
    EXPECT_NEAR(close[1].start, 1.2, 1e-9);
    EXPECT_NEAR(close[1].end, 1.45, 1e-9);

    // A filler's start isn't held at zero (0.02 - 0.05), so code using these spans has to cope
    // with a negative start.
    auto atZero = transcript({{"um", 0.02, 0.2}}).cleanup();
    EXPECT_NEAR(atZero[0].start, -0.03, 1e-9);

    EXPECT_EQ(transcript(spoken({"euh", "ben", "um"}), "fr").cleanup().size(), 2u);
    // An unknown language still has "um" and "uh" as fillers.
    EXPECT_EQ(transcript(spoken({"um", "uh"}), "xx").cleanup().size(), 2u);
    EXPECT_TRUE(transcript({}).cleanup().empty());
}

TEST(Cleanup, RetakesTable)
{
    struct Case {
        const char* name;
        std::vector<Word> words;
        std::vector<std::pair<std::string, std::string>> expected; // cut, kept
    };
    // The repeat starts 12 s after the first take, too late to count as a retake.
    auto late = spoken({"open", "the", "menu"});
    for (Word& w : spoken({"open", "the", "menu", "now"}, 12.0))
        late.push_back(w);
    // Case and punctuation don't matter when takes are compared. The text kept is the repeat plus
    // the word after it, hence "open the menu open" for the first of three takes. A repeat of
    // three words counts and one of two doesn't, yet a single word said twice does if it has more
    // than one letter, even across a filler.
    const Case cases[] = {
        {"phrase said again", spoken({"open", "the", "menu", "Open", "the", "menu,", "now"}),
         {{"open the menu", "Open the menu, now"}}},
        {"repeat after twelve seconds", late, {}},
        {"two matching words only", spoken({"open", "the", "open", "the", "door"}), {}},
        {"doubled word with a filler between", spoken({"click", "um", "click", "here"}), {{"click", "click here"}}},
        {"one-letter word twice", spoken({"a", "a", "cat"}), {}},
        {"phrase three times",
         spoken({"open", "the", "menu", "open", "the", "menu", "open", "the", "menu", "now"}),
         {{"open the menu", "open the menu open"}, {"open the menu", "open the menu now"}}},
    };
    for (const Case& c : cases) {
        auto found = retakes(transcript(c.words).cleanup());
        ASSERT_EQ(found.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].cut, c.expected[i].first) << c.name;
            EXPECT_EQ(found[i].kept, c.expected[i].second) << c.name;
        }
    }
}

TEST(Cleanup, RetakeSpanAndOrderWithFillers)
{
    // "so open the menu open the menu": the retake starts after "so" ends, 0.05 s before "open",
    // and ends 0.03 s before the repeat.
    auto words = spoken({"so", "open", "the", "menu", "open", "the", "menu"});
    auto found = retakes(transcript(words).cleanup());
    ASSERT_EQ(found.size(), 1u);
    // "open" starts at 0.4, and 0.35 is still clear of the end of "so" at 0.3.
    EXPECT_NEAR(found[0].start, 0.35, 1e-9);
    EXPECT_NEAR(found[0].end, 1.6 - 0.03, 1e-9);

    // At the very start the span begins at max(0, start − 0.05).
    auto first = retakes(transcript(spoken({"go", "go", "now"}, 0.02)).cleanup());
    ASSERT_EQ(first.size(), 1u);
    // 0.02 - 0.05 is raised to zero, unlike the start of a filler.
    EXPECT_NEAR(first[0].start, 0.0, 1e-9);

    // A filler and a retake starting at the same time: the filler comes first.
    auto both = transcript({{"x", 0.0, 0.9}, {"um", 1.0, 1.2}, {"go", 1.0, 1.4}, {"go", 1.5, 1.7}}).cleanup();
    // "um" and the first "go" share a start on purpose, so both cuts begin at 0.95 and only the
    // tie rule orders them.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_DOUBLE_EQ(both[0].start, both[1].start);
    EXPECT_EQ(both[0].kind, Kind::filler);
    EXPECT_EQ(both[1].kind, Kind::retake);
    EXPECT_LE(both[0].start, both[1].start);
}

} // namespace
} // namespace qc::speech
