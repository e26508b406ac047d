/*
 * Runs the launch-time migrations against a throwaway home folder and checks what ends up on disk,
 * in the settings store and in the log. The fixture points HOME and the XDG folders into a
 * temporary directory, so paths taken from the standard locations fall inside it. Each test lays
 * out folders or a former settings file, runs both migrations together or one of them alone, and
 * reads the result back. Both sides work on the same application-wide settings store, so a value
 * set before a run plays one that was already there.
 */
#include "base/log/Log.h"
#include "services/migration/Migrations.h"
#include "services/migration/PackageMigration.h"
#include "services/migration/RenameMigration.h"
#include "model/package/RecordingsFolder.h"
#include "base/folders/StandardLocations.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace qc::migration {
namespace {

namespace fs = std::filesystem;

class Migration : public ::testing::Test {
protected:
    // Must stay the first member: the overrides below read its path while they are constructed,
    // and as members are destroyed in reverse, they are gone before the directory is.
    test::TempDir home;
    test::ScopedEnv homeEnv{"HOME", home.path().string()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").string()};
    test::ScopedEnv data{"XDG_DATA_HOME", (home / "data").string()};
    test::ScopedEnv state{"XDG_STATE_HOME", (home / "state").string()};

    // The recordings folder under its earlier name is spelled out here, while current() asks the
    // application and so follows its own rule.
    fs::path former() const { return files::moviesFolder() / "Pivolo"; }
    fs::path current() const { return RecordingsFolder::standard(); }
    SettingsStore& settings() { return SettingsStore::application(); }

    static void touch(const fs::path& file)
    {
        // An ofstream does not create folders; without this the file would silently not appear.
        // The temporary stream closes at the end of its statement, so the file is complete on
        // return.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    // Makes the smallest recording these tests need. Pass nullptr to leave the pointer file out,
    // or another name to play an older layout.
    static void recording(const fs::path& folder, const char* cursorName = "cursor.cast")
    {
        touch(folder / "screen.mov");
        if (cursorName)
            touch(folder / cursorName);
    }
    static void writeJson(const fs::path& file, const nlohmann::json& value)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << value.dump();
    }
    std::string log()
    {
        // The log is read through a separate stream, which would miss lines the logger still
        // holds.
        Log::flush();
        std::ifstream in(files::logsFolder() / "Quellcast.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static int count(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(Migration, FormerFoldersMoveAndSettingsArriveRewrittenOnce)
{
    recording(former() / "Demo.quellcast");
    touch(home / "data" / "Pivolo" / "Models" / "base.bin");
    const std::string oldDemo = (former() / "Demo.quellcast").string();
    // nlohmann::json turns a braced list of pairs that each begin with a string into an object. So
    // the file is an object, and recentlyOpened in it is an object from path to number.
    writeJson(formerSettingsFile(), {
        {"recentlyOpened", {{oldDemo, 5.5}, {"/media/disk/Talk.quellcast", 6.0}}},
        {"NSWindow Frame Pivolo Editor Pivolo", "0 0 800 600"},
        {"recordSystemAudio", false},
        {"captureMode", "area"},
    });
    // The same key is now on both sides with different values, "area" in the former file and
    // "window" here, to show which one wins.
    settings().setValue("captureMode", "window");

    runMigrations();

    EXPECT_TRUE(fs::exists(current() / "Demo.quellcast" / "screen.mov"));
    EXPECT_FALSE(fs::exists(former()));
    EXPECT_TRUE(fs::exists(files::applicationSupportFolder() / "Models" / "base.bin"));
    EXPECT_EQ(settings().value("recentlyOpened"),
              nlohmann::json({{(current() / "Demo.quellcast").string(), 5.5}, {"/media/disk/Talk.quellcast", 6.0}}));
    EXPECT_EQ(settings().value("NSWindow Frame Quellcast Editor Quellcast"), "0 0 800 600");
    EXPECT_EQ(settings().value("recordSystemAudio"), false);
    EXPECT_EQ(settings().value("captureMode"), "window"); // the current value stays
    EXPECT_EQ(settings().value("migratedFromPivolo"), true);
    const std::string lines = log();
    EXPECT_NE(lines.find("Moved " + former().string() + " to " + current().string()), std::string::npos);
    // The count covers all four entries of the former file, captureMode included, although its
    // current value was kept.
    EXPECT_NE(lines.find("Copied 4 settings from com.tarnwell.pivolo"), std::string::npos);

    // A second launch finds nothing left to do.
    settings().setValue("recordSystemAudio", true);
    runMigrations();
    EXPECT_EQ(settings().value("recordSystemAudio"), true);
    // A value already present survives a copy anyway, so the check above would pass even after a
    // second one. The single "Copied " line is what shows that the second run copied nothing.
    EXPECT_EQ(count(log(), "Copied "), 1);
}

// When the current folder already exists, recordings move across one by one. The recent list
// follows each outcome: the moved recording gets its new path, and the one that stayed keeps its
// former path, so both entries still lead to a folder.
TEST_F(Migration, WithBothFoldersPresentTheFormerRecordingsAreNotLeftUnseen)
{
    recording(former() / "Only Old.quellcast");
    recording(former() / "Same.quellcast");
    recording(current() / "Same.quellcast");
    // Both copies of this recording hold the same two files, so this extra one tells them apart
    // afterwards.
    touch(current() / "Same.quellcast" / "mine");
    writeJson(formerSettingsFile(), {{"recentlyOpened",
                                      {{(former() / "Only Old.quellcast").string(), 1.0},
                                       {(former() / "Same.quellcast").string(), 2.0}}}});

    runRenameMigration();

    EXPECT_TRUE(fs::exists(current() / "Only Old.quellcast" / "screen.mov"));
    EXPECT_TRUE(fs::exists(current() / "Same.quellcast" / "mine"));   // never replaced
    EXPECT_TRUE(fs::exists(former() / "Same.quellcast" / "screen.mov")); // left where it was
    EXPECT_EQ(settings().value("recentlyOpened"),
              nlohmann::json({{(current() / "Only Old.quellcast").string(), 1.0},
                              {(former() / "Same.quellcast").string(), 2.0}}));
    EXPECT_NE(log().find("an item of that name is already there"), std::string::npos);
}

TEST_F(Migration, AnInterruptedSettingsCopyResumesAtTheNextLaunch)
{
    writeJson(formerSettingsFile(), {{"mirrorCamera", false}, {"countdown", 5}, {"recordCamera", true}});

    // The copy stopped midway last time: one value is across, the flag is not set.
    settings().setValue("countdown", 3);
    runRenameMigration();
    // The former file says 5. Keeping 3 shows that the resumed copy fills in what is missing and
    // does not overwrite.
    EXPECT_EQ(settings().value("countdown"), 3);
    EXPECT_EQ(settings().value("mirrorCamera"), false);
    EXPECT_EQ(settings().value("recordCamera"), true);
    EXPECT_EQ(settings().value("migratedFromPivolo"), true);
    // Three again counts the entries of the former file, not the two that were still to come.
    EXPECT_NE(log().find("Copied 3 settings"), std::string::npos);
}

TEST_F(Migration, ACopyThatCannotBeSavedLeavesTheFlagDown)
{
    writeJson(formerSettingsFile(), {{"mirrorCamera", false}});
    // The settings folder cannot be made: a file stands in its place.
    touch(files::settingsFolder());
    runRenameMigration();
    EXPECT_EQ(log().find("Copied "), std::string::npos);
    EXPECT_NE(log().find("Couldn't copy the settings from com.tarnwell.pivolo"), std::string::npos);

    // Clears the obstacle. writeJson then makes the folder and puts an empty settings file in it,
    // for the store to read.
    fs::remove(files::settingsFolder());
    writeJson(settings().file(), nlohmann::json::object());
    // Starts the store from the empty file, so the values checked below come from the second run
    // and not from what the first one left in memory.
    settings().reload();
    runRenameMigration();
    EXPECT_EQ(settings().value("mirrorCamera"), false);
    EXPECT_EQ(settings().value("migratedFromPivolo"), true);
}

// Five folders, one case each: an older pointer file name, no pointer file, a package name already
// taken, the package that takes it, and a finished package. Only the first is converted.
TEST_F(Migration, PlainRecordingFoldersBecomePackagesAndTheRecentListFollows)
{
    recording(current() / "Old Take", "cursor.json"); // legacy name, upgraded first
    recording(current() / "No Pointer", nullptr);
    recording(current() / "Twin");
    recording(current() / "Twin.quellcast");
    recording(current() / "Done.quellcast");
    settings().setValue("recentlyOpened", {{(current() / "Old Take").string(), 7.25},
                                           {(current() / "Twin").string(), 8.0}});

    runPackageMigration();

    EXPECT_TRUE(fs::exists(current() / "Old Take.quellcast" / "cursor.cast"));
    EXPECT_TRUE(fs::is_directory(current() / "No Pointer"));
    // "Twin.quellcast" exists, so "Twin" stays a plain folder, and its recent entry below keeps
    // the old path as well.
    EXPECT_TRUE(fs::is_directory(current() / "Twin"));
    EXPECT_FALSE(fs::exists(current() / "Done.quellcast.quellcast"));
    EXPECT_EQ(settings().value("recentlyOpened"),
              nlohmann::json({{(current() / "Old Take.quellcast").string(), 7.25}, {(current() / "Twin").string(), 8.0}}));
    EXPECT_NE(log().find("Made 1 recordings .quellcast packages"), std::string::npos);
}

} // namespace
} // namespace qc::migration
