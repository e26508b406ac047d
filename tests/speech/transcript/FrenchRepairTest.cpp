#include "speech/transcript/FrenchRepair.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qc::speech::french {
namespace {

// Words of a text, 0.4 s each from `from`.
Words said(const std::string& text, double from = 0)
{
    Words out;
    std::istringstream in(text);
    double t = from;
    for (std::string w; in >> w; t += 0.4)
        out.push_back({w, t, t + 0.3});
    return out;
}

std::vector<bool> flagsOf(const std::string& text)
{
    return englishFlags(said(text));
}

TEST(FrenchRepair, FlagsAndRuns)
{
    EXPECT_EQ(flagsOf("I a y à the, Don’t d'accord it's l'été"),
              (std::vector<bool>{true, false, false, false, true, true, false, true, false}));
    // Two flagged words five apart make one run holding the words between; six apart, none.
    EXPECT_EQ(englishRuns({true, false, false, false, false, true}), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 5}}));
    EXPECT_TRUE(englishRuns({true, false, false, false, false, false, true}).empty());
    EXPECT_TRUE(englishRuns({false, true, false}).empty()); // one word alone is never replaced
    EXPECT_TRUE(englishRuns({}).empty());

    EXPECT_EQ(overlap({"on", "ouvre", "le"}, {"Le,", "menu"}, false), 1u);
    EXPECT_EQ(overlap({"menu", "ici"}, {"le", "menu", "ici"}, true), 2u);
    EXPECT_EQ(overlap({"a"}, {"b"}, true), 0u);
}

TEST(FrenchRepair, ReplacesEnglishRunsWithTheFrenchHeardThen)
{
    // "on ouvre the menu and then it closes": the run spans "the" to "it" (its flagged words).
    const Words heard = said("on ouvre the menu and then it closes");
    RecordingTranscript::Segment segment{heard.front().start, heard.back().end, "on  ouvre the menu and then it closes", heard};
    // The French recogniser repeats "ouvre" at the start of its window: it must not be inserted twice.
    const Words french = said("ouvre le menu et puis il se ferme", 0.75);
    const auto repaired = repairedFrench({segment}, french);
    ASSERT_EQ(repaired.changes.size(), 1u);
    EXPECT_EQ(repaired.changes[0].first, "the menu and then it");
    EXPECT_EQ(repaired.changes[0].second, "le menu et puis");
    EXPECT_EQ(repaired.segments[0].text, "on ouvre le menu et puis closes");
    EXPECT_DOUBLE_EQ(repaired.segments[0].start, segment.start);

    // French as English as the run: nothing changes, the text keeps its spacing.
    const auto same = repairedFrench({segment}, said("the menu and it is", 0.8));
    EXPECT_TRUE(same.changes.empty());
    EXPECT_EQ(same.segments[0].text, "on  ouvre the menu and then it closes");
}

} // namespace
} // namespace qc::speech::french
