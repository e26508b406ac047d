/*
 * Checks how the timecode style is read from and written to the settings file. Reading goes from
 * file content through a store to chosenTimecodeStyle, and writing goes from a typed set to the
 * raw string and back through a second store.
 */
#include "model/timecode/TimecodeStyleSetting.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qc {

TEST(TimecodeStyleSetting, ReadsTheStoredChoice)
{
    // A missing key, an unknown word and a value of the wrong type all fall back to timecode.
    const std::pair<const char*, Timecode::Style> cases[] = {
        {"{}", Timecode::Style::timecode},
        {R"({"timecodeStyle":"seconds"})", Timecode::Style::seconds},
        {R"({"timecodeStyle":"timecode"})", Timecode::Style::timecode},
        {R"({"timecodeStyle":"frames"})", Timecode::Style::timecode},
        {R"({"timecodeStyle":1})", Timecode::Style::timecode},
        {R"({"timecodeStyle":null})", Timecode::Style::timecode},
    };
    for (const auto& [content, style] : cases) {
        test::TempDir dir;
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // the store opens the file.
        std::ofstream(dir / "quellcast.json") << content;
        const SettingsStore store(dir / "quellcast.json");
        EXPECT_EQ(chosenTimecodeStyle(store), style) << content;
    }
}

TEST(TimecodeStyleSetting, WritesTheRawValue)
{
    test::TempDir dir;
    SettingsStore store(dir / "quellcast.json");
    store.set(timecodeStyleSetting, Timecode::Style::seconds);
    EXPECT_EQ(store.value("timecodeStyle"), nlohmann::json("seconds"));
    // A second store reads the file while the first still exists, so set must have written it by
    // the time it returns.
    EXPECT_EQ(chosenTimecodeStyle(SettingsStore(dir / "quellcast.json")), Timecode::Style::seconds);
}

} // namespace qc
