/*
 * Checks the JSON forms of the audio, caption and highlight settings and of a single text
 * highlight. Each test reads small texts through fromJson() and looks at what is refused, what
 * falls back to a default and what is brought into range. Records are then written with toJson()
 * and read back, where equality must hold. Optional parts are left out of the JSON when unset, so
 * their absence has to read back as unset.
 */
#include "model/look/AudioSettings.h"
#include "model/look/CaptionSettings.h"
#include "model/look/HighlightSettings.h"
#include "model/look/TextHighlight.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

using nlohmann::json;

TEST(AudioSettingsTest, LenientStyleAndExternalVoice)
{
    auto read = [](const std::string& text) { return AudioSettings::fromJson(json::parse(text)); };
    EXPECT_EQ(*read("{}"), AudioSettings());

    // An unknown sound style falls back to recorded, and the keys beside it are still read.
    auto styled = read(R"({"soundStyle": "loud", "keySounds": true})");
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->soundStyle, SoundEffects::Style::recorded);
    EXPECT_TRUE(styled->keySounds);

    // An external voice without a file is dropped as a whole, offset included, but does not fail
    // the settings around it.
    auto noFile = read(R"({"external": {"offset": 2}, "micVolume": 0.5})");
    ASSERT_TRUE(noFile);
    EXPECT_FALSE(noFile->external);
    EXPECT_EQ(noFile->micVolume, 0.5);

    auto onlyFile = read(R"({"external": {"file": "external-audio-1A2B3C4D.m4a"}})");
    ASSERT_TRUE(onlyFile && onlyFile->external);
    EXPECT_EQ(*onlyFile->external, (ExternalAudio{"external-audio-1A2B3C4D.m4a", 0, 0, true, std::nullopt}));

    EXPECT_FALSE(read(R"({"keySounds": "yes"})"));
}

TEST(AudioSettingsTest, ExternalFileMustBeABareNameInsideThePackage)
{
    // The last name is built with its length because a plain literal would end at the zero byte
    // and become the harmless "a".
    const std::string names[] = {"", ".", "..", "../screen.mov", "/etc/passwd", "sub/voice.m4a", std::string("a\0b", 3)};
    for (const auto& name : names) {
        json j = {{"external", {{"file", name}}}};
        auto read = AudioSettings::fromJson(j);
        // A refused name costs only the external voice; the read itself still succeeds.
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->external) << name;
    }
    // Leading dots are fine: only the exact names "." and ".." point to folders.
    EXPECT_TRUE(AudioSettings::fromJson(json{{"external", {{"file", "..voice.m4a"}}}})->external);
}

TEST(AudioSettingsTest, WritesOptionalPartsOnlyWhenPresentAndRoundTrips)
{
    AudioSettings a;
    EXPECT_FALSE(a.toJson().contains("external"));
    a.external = ExternalAudio{"external-audio-00000000.wav", 1.5, -0.02, false, std::nullopt};
    EXPECT_FALSE(a.toJson()["external"].contains("match"));
    a.soundStyle = SoundEffects::Style::synthetic;
    EXPECT_EQ(*AudioSettings::fromJson(a.toJson()), a);

    // The match value counts in equality, so setting it alone makes two records differ, and it
    // must survive the round trip.
    AudioSettings synced = a;
    synced.external->match = 4.2;
    EXPECT_NE(synced, a);
    EXPECT_EQ(*AudioSettings::fromJson(synced.toJson()), synced);
}

TEST(CaptionSettingsTest, StrictAndLenientKeys)
{
    auto read = [](const char* text) { return CaptionSettings::fromJson(json::parse(text)); };
    EXPECT_EQ(*read("{}"), CaptionSettings());
    // Numbers out of range are brought to the nearest limit: size to 0.3 or 3, weight to 1 or 14.
    // A size that is not a number gives the default of 1 instead.
    EXPECT_EQ(read(R"({"size": 9})")->size, 3.0);
    EXPECT_EQ(read(R"({"size": 0.1})")->size, 0.3);
    EXPECT_EQ(read(R"({"size": "big"})")->size, 1.0);
    EXPECT_EQ(read(R"({"weight": 0})")->weight, 1);
    EXPECT_EQ(read(R"({"weight": 40})")->weight, 14);
    EXPECT_EQ(read(R"({"maxWords": 0})")->maxWords, 0);
    // Backing names are case-sensitive, and an unknown one becomes box.
    EXPECT_EQ(read(R"({"backing": "Nothing"})")->backing, CaptionSettings::Backing::box);
    EXPECT_EQ(read(R"({"backing": "outline"})")->backing, CaptionSettings::Backing::box);
    EXPECT_EQ(read(R"({"backing": "Outline"})")->backing, CaptionSettings::Backing::outline);
    EXPECT_EQ(read(R"({"fontName": 7, "italic": "yes"})")->fontName, std::nullopt);

    // These keys fail the whole read instead. Note that an unknown position fails where an unknown
    // backing does not, and that a word limit must be whole.
    const char* failing[] = {R"({"position": "Middle"})", R"({"enabled": "true"})", R"({"maxWords": 2.5})",
                             R"({"textColor": 0})", R"({"language": 1})"};
    for (const char* text : failing)
        EXPECT_FALSE(read(text)) << text;
}

TEST(CaptionSettingsTest, OneBadElementEmptiesItsList)
{
    // The second word style has no end, which empties that list, its good first entry included.
    // The fixes are judged separately and stay.
    auto c = CaptionSettings::fromJson(json::parse(R"({
        "wordStyles": [{"start": 1, "end": 2, "bold": true}, {"start": 3}],
        "fixes": [{"start": 1, "end": 2, "text": "hello"}],
        "enabled": true})"));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->wordStyles.empty());
    ASSERT_EQ(c->fixes.size(), 1u);
    EXPECT_TRUE(c->enabled);

    auto noText = CaptionSettings::fromJson(json::parse(R"({"fixes": [{"start": 1, "end": 2}]})"));
    EXPECT_TRUE(noText->fixes.empty());
    // A start given as text is the wrong type, so this fix fails even though it has all its keys.
    // The empty text is not what is being tested.
    auto textStart = CaptionSettings::fromJson(json::parse(R"({"fixes": [{"start": "1", "end": 2, "text": ""}]})"));
    EXPECT_TRUE(textStart->fixes.empty());
}

TEST(CaptionSettingsTest, RoundTripWritesOptionalKeysOnlyWhenPresent)
{
    CaptionSettings c;
    // Default settings write none of these keys, so a reader can tell "not chosen" from a chosen
    // value.
    const json plain = c.toJson();
    EXPECT_FALSE(plain.contains("language"));
    EXPECT_FALSE(plain.contains("fontName"));
    EXPECT_FALSE(plain.contains("weight"));

    c.enabled = true;
    c.language = "fr";
    c.fontName = "Inter";
    c.weight = 9;
    c.position = CaptionSettings::Position::top;
    c.font = CaptionSettings::Font::mono;
    c.wordStyles = {WordStyle{1, 2, true, std::nullopt, false}};
    // This fix fills both optional parts, its timed words and the heard text, so the round trip
    // covers them.
    CaptionFix fix{3, 4, "quell cast", std::vector<TranscriptWord>{{"quell", 3, 3.4}, {"cast", 3.4, 4}}, "well cast"};
    c.fixes = {fix};
    EXPECT_EQ(*CaptionSettings::fromJson(c.toJson()), c);
    // Bold and underline are set in this style but italic is not, and only the unset flag is left
    // out.
    EXPECT_FALSE(c.toJson()["wordStyles"][0].contains("italic"));

    CaptionFix bare{1, 2, "x", std::nullopt, std::nullopt};
    EXPECT_FALSE(bare.toJson().contains("words"));
    EXPECT_FALSE(bare.toJson().contains("heard"));
    CaptionFix heard = bare;
    heard.heard = "ex";
    EXPECT_NE(bare, heard);
}

TEST(TextHighlightTest, RecordsRead)
{
    // A first and last index alone are not a whole record. The default highlight below writes all
    // that reading needs.
    EXPECT_FALSE(TextHighlight::fromJson(json::parse(R"({"first": 1, "last": 2})")));
    TextHighlight h;
    h.first = 3;
    h.last = 7;
    EXPECT_EQ(*TextHighlight::fromJson(h.toJson()), h);

    // Unlike a single highlight, the settings may be empty. A key that is present must be right,
    // though: a colour with parts missing fails here, where the canvas settings would fall back.
    EXPECT_EQ(*HighlightSettings::fromJson(json::object()), HighlightSettings());
    EXPECT_FALSE(HighlightSettings::fromJson(json::parse(R"({"moveTime": "slow"})")));
    EXPECT_FALSE(HighlightSettings::fromJson(json::parse(R"({"color": {"r": 1}})")));
    HighlightSettings s;
    s.color = {1, 0, 0, 0.5};
    s.selectSpeed = 12;
    EXPECT_EQ(*HighlightSettings::fromJson(s.toJson()), s);
}

} // namespace
} // namespace qc
