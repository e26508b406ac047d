/*
 * Checks how CaptionSettings turns stored choices into what a caption shows: the text of a word,
 * the preset a look matches, the weight and flags of a styled span, and colours. The tests work on
 * plain values in memory, each building its own settings, so they can run in any order. Two kinds
 * of field matter throughout: those a preset writes and is recognised by, and those that belong to
 * one recording, such as fixes and word styles, which survive a change of look. Size and position
 * lie between the two: a preset leaves them alone, but withStyle() takes them over.
 */
#include "model/look/CaptionSettings.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace qc {
namespace {

TEST(CaptionLookTest, ShownWordsTable)
{
    struct Case {
        const char* word;
        bool uppercase;
        bool punctuation;
        const char* shown;
    };
    // With punctuation off, marks are stripped from both ends but not from inside, so "don't"
    // keeps its apostrophe. A word of nothing but marks keeps one character ("--" gives "-") and
    // so does not vanish. Uppercase can lengthen a word: "straße" has six letters and "STRASSE"
    // seven.
    const Case cases[] = {
        {"Hello,", false, false, "Hello"},
        {"(yes!)", false, false, "yes"},
        {"¿Qué?", false, false, "Qué"},
        {"--", false, false, "-"},
        {"…", false, false, "…"},
        {"-", false, false, "-"},
        {"don't", false, false, "don't"},
        {"“quoted.”", false, false, "quoted"},
        {"okay.", true, false, "OKAY"},
        {"straße", true, true, "STRASSE"},
        {"Hello,", false, true, "Hello,"},
        // A final character made of a letter and a combining mark goes whole or not at all.
        {"cafe\u0301!", false, false, "cafe\u0301"},
    };
    for (const Case& c : cases) {
        CaptionSettings s;
        s.uppercase = c.uppercase;
        s.punctuation = c.punctuation;
        EXPECT_EQ(s.shown(c.word), c.shown) << c.word;
    }
}

TEST(CaptionLookTest, PresetsSetTheLookAndAreRecognised)
{
    CaptionSettings s;
    EXPECT_EQ(s.preset(), CaptionSettings::Preset::classic);
    // These four values are no part of a preset. They are set before the first apply() so that the
    // checks at the end can show they outlived two of them.
    s.enabled = true;
    s.size = 1.4;
    s.position = CaptionSettings::Position::top;
    s.wordStyles = {WordStyle{1, 2, true, std::nullopt, std::nullopt}};
    s.apply(CaptionSettings::Preset::bold);
    EXPECT_EQ(s.preset(), CaptionSettings::Preset::bold);
    EXPECT_EQ(s.backing, CaptionSettings::Backing::outline);
    EXPECT_EQ(s.highlightColor, "#39FF6A");
    EXPECT_EQ(s.maxWords, 3);
    EXPECT_TRUE(s.uppercase && s.popWord && !s.punctuation);

    // preset() goes by the current field values, not by the last apply(), so one changed field is
    // enough to match no preset. Applying classic then clears italic again.
    s.italic = true;
    EXPECT_EQ(s.preset(), std::nullopt);
    s.apply(CaptionSettings::Preset::classic);
    EXPECT_FALSE(s.italic);
    EXPECT_EQ(s.preset(), CaptionSettings::Preset::classic);
    EXPECT_EQ(s.size, 1.4);
    EXPECT_EQ(s.position, CaptionSettings::Position::top);
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.wordStyles.size(), 1u);

    for (auto p : {CaptionSettings::Preset::clean, CaptionSettings::Preset::oneWord}) {
        s.apply(p);
        EXPECT_EQ(s.preset(), p);
    }
    // A named font counts in the comparison too, even though every other field still holds what
    // oneWord wrote.
    s.fontName = "DejaVu Sans";
    EXPECT_EQ(s.preset(), std::nullopt);
}

TEST(CaptionLookTest, WeightsAndWordStyles)
{
    CaptionSettings sans;
    sans.font = CaptionSettings::Font::sans;
    const WordStyle bold{0, 1, true, std::nullopt, std::nullopt};
    const WordStyle notBold{0, 1, false, std::nullopt, std::nullopt};
    // Bold takes sans from 12 to 14. An explicit "not bold" and no style at all both leave the
    // base weight.
    EXPECT_EQ(sans.resolved(bold).weight, 14);
    EXPECT_EQ(sans.resolved(notBold).weight, 12);
    EXPECT_EQ(sans.resolved(std::nullopt).weight, 12);
    // Bold also lifts a weight chosen by hand: 3 resolves to 9.
    CaptionSettings thin;
    thin.weight = 3;
    EXPECT_EQ(thin.resolved(bold).weight, 9);
    CaptionSettings named;
    named.fontName = "Inter";
    EXPECT_EQ(named.baseWeight(), 9);
    EXPECT_EQ(CaptionSettings().baseWeight(), 11);

    CaptionSettings s;
    s.underline = true;
    // The two entries overlap from 1.5 to 2, and a word is matched by its midpoint. 1.6 to 1.8 has
    // midpoint 1.7, inside both, so the later one wins. Its unset bold gives the base 11 and its
    // unset underline the setting's true, where the earlier entry says false.
    s.wordStyles = {WordStyle{1, 2, true, true, false}, WordStyle{1.5, 2.5, std::nullopt, false, std::nullopt}};
    // The later entry decides alone: its unset flags take the settings, not the earlier entry.
    auto later = s.wordStyle(1.6, 1.8);
    ASSERT_TRUE(later);
    EXPECT_EQ(s.resolved(later), (CaptionSettings::ResolvedStyle{11, false, true}));
    EXPECT_EQ(s.wordStyle(1.0, 1.2)->start, 1.0);
    // A midpoint exactly at an entry's end is inside it.
    EXPECT_EQ(s.wordStyle(2.4, 2.6)->start, 1.5);
    // The midpoint 2.7 lies past both entries.
    EXPECT_EQ(s.wordStyle(2.6, 2.8), std::nullopt);
}

TEST(CaptionLookTest, WithStyleKeepsTheRecordingsOwnFields)
{
    CaptionSettings mine;
    mine.enabled = true;
    mine.language = "fr";
    mine.wordStyles = {WordStyle{1, 2, true, std::nullopt, std::nullopt}};
    mine.fixes = {CaptionFix{1, 2, "x", std::nullopt, std::nullopt}};
    CaptionSettings other;
    other.apply(CaptionSettings::Preset::oneWord);
    other.size = 2;
    other.position = CaptionSettings::Position::top;
    const CaptionSettings joined = mine.withStyle(other);
    EXPECT_TRUE(joined.enabled);
    EXPECT_EQ(joined.language, "fr");
    EXPECT_EQ(joined.wordStyles, mine.wordStyles);
    EXPECT_EQ(joined.fixes, mine.fixes);
    EXPECT_EQ(joined.size, 2);
    EXPECT_EQ(joined.position, CaptionSettings::Position::top);
    EXPECT_EQ(joined.preset(), CaptionSettings::Preset::oneWord);

    EXPECT_EQ(mine.transcriptLanguage(), "fr");
    // Without a chosen language the system's decides, French giving "fr" and anything else "en".
    // The expected value is worked out the same way so that the test passes on either kind of
    // machine.
    const std::string system = QLocale::system().language() == QLocale::French ? "fr" : "en";
    EXPECT_EQ(CaptionSettings().transcriptLanguage(), system);
}

TEST(CaptionLookTest, ColourStrings)
{
    using C = std::array<double, 4>;
    // The hash is optional, surrounding spaces are dropped, and six digits mean full opacity. With
    // eight, the last pair is alpha: 80 is 128, so 128 / 255.
    EXPECT_EQ(CaptionSettings::color("FFFFFF"), (C{1, 1, 1, 1}));
    EXPECT_EQ(CaptionSettings::color(" #ff000080 "), (C{1, 0, 0, 128 / 255.0}));
    EXPECT_EQ(CaptionSettings::color("#0000009E"), (C{0, 0, 0, 0x9E / 255.0}));
    // The signed strings have the right length, and a plain number parser would take the sign, so
    // each character has to be checked as a hex digit.
    for (const char* bad : {"#fff", "", "#", "#GGGGGG", "#12345", "#-12345", "#+12345", "#1234567"})
        EXPECT_EQ(CaptionSettings::color(bad), std::nullopt) << bad;
}

} // namespace
} // namespace qc
