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

// The desktop's spell checker with the English and French dictionaries the set-up installs: a
// word of letters spelled right in English and wrong in French looks English; one both spell
// right, or neither, does not; words with other characters are not asked about.
TEST(FrenchRepair, SpellingFlagsWordsOnlyEnglishSpells)
{
    ASSERT_TRUE(desktopSpelling().hasLanguage("en") && desktopSpelling().hasLanguage("fr"))
        << "the English and French spelling dictionaries (hunspell-en-us, hunspell-fr) are not installed";
    const std::string text = "window, Settings coffee fenêtre couleur menu date xyzzy peut-être d'accord";
    EXPECT_EQ(flagsOf(text),
              (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
    // Without both languages only the list and the endings count.
    EXPECT_EQ(englishFlags(said(text), noSpelling()), std::vector<bool>(10, false));

    // A run that only the spell checker finds is heard again in French.
    const Words heard = said("ouvrez la window settings puis choisissez");
    const RecordingTranscript::Segment segment{heard.front().start, heard.back().end,
                                               "ouvrez la window settings puis choisissez", heard};
    // The French recogniser hears three words where the English-looking two were (0.8 to 1.5 s).
    const Words french{{"ouvrez", 0, 0.3},       {"la", 0.4, 0.7},       {"fenêtre", 0.8, 1.0}, {"des", 1.05, 1.2},
                       {"réglages", 1.25, 1.5}, {"puis", 1.6, 1.9}, {"choisissez", 2.0, 2.3}};
    const auto repaired = repairedFrench({segment}, french);
    ASSERT_EQ(repaired.changes.size(), 1u);
    EXPECT_EQ(repaired.changes[0], (std::pair<std::string, std::string>{"window settings", "fenêtre des réglages"}));
    EXPECT_EQ(repaired.segments[0].text, "ouvrez la fenêtre des réglages puis choisissez");
    EXPECT_DOUBLE_EQ(repaired.segments[0].words[4].start, 1.25);
    EXPECT_TRUE(repairedFrench({segment}, french, noSpelling()).changes.empty());
}

} // namespace
} // namespace qc::speech::french
