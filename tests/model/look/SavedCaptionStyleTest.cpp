/*
 * Checks that a caption look can be kept in the application's settings and taken into another
 * recording. Saving strips what belongs to one recording (the switch, language, fixes and word
 * styles), and withStyle() later joins the saved look to a recording that keeps its own. Stored
 * data that cannot be read counts as no saved style.
 */
#include "model/look/SavedCaptionStyle.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc {
namespace {

TEST(SavedCaptionStyleTest, KeepsTheLookOnlyAndReadsBadDataAsNone)
{
    test::TempDir dir;
    const auto file = dir / "quellcast.json";
    {
        // The store lives only in this block, so it is gone before the loop below rewrites the
        // same file.
        SettingsStore store(file);
        EXPECT_FALSE(savedCaptionStyle(store));

        CaptionSettings look;
        look.enabled = true;
        look.language = "fr";
        look.fixes.push_back({1, 2, "hello", std::nullopt, std::nullopt});
        look.wordStyles.push_back({1, 2, true, std::nullopt, std::nullopt});
        // The preset comes before the font name, because the name is one of the fields a preset is
        // recognised by. The result is a look that matches no preset.
        look.apply(CaptionSettings::Preset::bold);
        look.size = 1.4;
        look.position = CaptionSettings::Position::top;
        look.fontName = "DejaVu Sans";
        saveCaptionStyle(store, look);

        const auto saved = savedCaptionStyle(store);
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->enabled);
        EXPECT_FALSE(saved->language);
        EXPECT_TRUE(saved->fixes.empty());
        EXPECT_TRUE(saved->wordStyles.empty());
        // The expected value is the full look minus those four fields, so the comparison also
        // covers look fields not checked by name.
        CaptionSettings lookOnly = look;
        lookOnly.enabled = false;
        lookOnly.language.reset();
        lookOnly.fixes.clear();
        lookOnly.wordStyles.clear();
        EXPECT_EQ(*saved, lookOnly);
        EXPECT_EQ(saved->size, 1.4);
        EXPECT_EQ(saved->position, CaptionSettings::Position::top);
        EXPECT_EQ(saved->fontName, "DejaVu Sans");

        // Taken into a recording, the recording keeps its own words and switch.
        CaptionSettings recording;
        recording.enabled = true;
        recording.fixes = look.fixes;
        const CaptionSettings started = recording.withStyle(*saved);
        EXPECT_TRUE(started.enabled);
        EXPECT_EQ(started.fixes, look.fixes);
        EXPECT_EQ(started.size, 1.4);

        // Saving no style removes the stored one.
        saveCaptionStyle(store, std::nullopt);
        EXPECT_FALSE(savedCaptionStyle(store));
    }
    // A value that is no record, or a record that fails, reads as none.
    for (const char* stored : {R"({"captionStyle": "bold"})", R"({"captionStyle": {"enabled": "yes"}})"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the new store reads it. Opening it also empties the file of the previous round.
        std::ofstream(file) << stored;
        SettingsStore store(file);
        EXPECT_FALSE(savedCaptionStyle(store)) << stored;
    }
}

} // namespace
} // namespace qc
