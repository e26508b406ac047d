// Recents, renaming and the Trash, on recordings made in a temporary folder.
#include "shell/app/OpenedStamps.h"
#include "shell/app/Recents.h"
#include "shell/app/RecordingsTrash.h"
#include "shell/app/Renaming.h"
#include "model/package/RecordingsFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <unistd.h>

namespace qc::shell {
namespace {

namespace fs = std::filesystem;

// What makes a folder a recording in these tests is that it holds both screen.mov and cursor.cast;
// one byte in each is enough. The age is set on the two files, not on the folder itself, and the
// path is handed back so that a case can make and name a recording in one line.
fs::path makeAgedRecording(const fs::path& folder, int minutesAgo = 60)
{
    fs::create_directories(folder);
    for (const char* file : {"screen.mov", "cursor.cast"}) {
        std::ofstream(folder / file) << "x";
        // Has to follow the write, which would set the time to now again. The stream above is a
        // temporary, closed at the end of its own statement, so nothing is written after this.
        fs::last_write_time(folder / file, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    }
    return folder;
}

class RecordingFiles : public ::testing::Test {
protected:
    // writeOpenedStamps takes no folder, so the stamps aren't tied to `dir`. Emptied here, they
    // can't leak from one case into the next, where whole maps are compared.
    void SetUp() override { writeOpenedStamps({}); }
    test::TempDir dir;
};

TEST_F(RecordingFiles, RecentsAreTheTenNewestRecordings)
{
    // The test desktop's home folder is the test's own: start from an empty recordings folder.
    const fs::path standard = RecordingsFolder::standard();
    fs::remove_all(standard);
    fs::create_directories(standard);
    std::vector<fs::path> made;
    // Take 0 is 100 minutes old and Take 11 is 111, so `made` is already in the order newest
    // first.
    for (int i = 0; i < 12; ++i)
        made.push_back(makeAgedRecording(standard / ("Take " + std::to_string(i) + ".quellcast"), 100 + i));
    // Has neither of the two files, so it must not be counted below.
    fs::create_directories(standard / "Not a recording");
    // Opened elsewhere, long after it was recorded: it comes first.
    const auto elsewhere = makeAgedRecording(dir / "Elsewhere.quellcast", 10000);
    // The stamp of now outweighs files that are 10000 minutes old. The second stamp names a folder
    // that was never made and must not bring an entry into the list.
    writeOpenedStamps({{elsewhere.string(), double(std::time(nullptr))}, {(dir / "Gone").string(), 1.0}});

    const auto all = allRecordings();
    // The 12 takes and the one opened elsewhere. That one is at 0, so each take sits one place
    // further on than in `made`: made[0] at 1, made[11] at 12.
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[0].folder, elsewhere);
    EXPECT_EQ(all[1].folder, made[0]);
    EXPECT_EQ(all[12].folder, made[11]);
    const auto recents = recentRecordings();
    ASSERT_EQ(recents.size(), 10u);
    // The recording from elsewhere uses one of the ten places, which leaves nine for the takes:
    // made[0] to made[8].
    EXPECT_EQ(recents[9].folder, made[8]);
    // The takes lie in the standard folder, not in `dir`, so they don't go away with the temporary
    // folder.
    for (const auto& folder : made)
        fs::remove_all(folder);
}

// A recording once opened from a shared folder, gone and made again at that path by another
// user, is theirs: the recents do not offer it as the user's.
TEST_F(RecordingFiles, ARecentFolderAnotherUserNowOwnsIsNotListed)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    const auto mine = makeAgedRecording(dir / "Mine.quellcast");
    const auto planted = makeAgedRecording(dir / "Planted.quellcast");
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    // Both are stamped as opened now and hold the same files, so the owner is what sets them
    // apart.
    writeOpenedStamps({{mine.string(), double(std::time(nullptr))}, {planted.string(), double(std::time(nullptr))}});
    std::vector<fs::path> listed;
    for (const auto& recent : allRecordings())
        listed.push_back(recent.folder);
    // Shows that the list works at all; an empty one would pass the next check as well.
    EXPECT_NE(std::find(listed.begin(), listed.end(), mine), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), planted), listed.end());
}

TEST_F(RecordingFiles, RenamingKeepsThePackageAndItsStamp)
{
    const auto demo = makeAgedRecording(dir / "Demo.quellcast");
    // 42 differs from the 99 passed to renameRecording, so the check below can tell a stamp that
    // was carried over from one made anew.
    writeOpenedStamps({{demo.string(), 42.0}});
    // The blanks and the line break around the name are dropped, and the extension is put back: "
    // Launch \n" becomes Launch.quellcast.
    const auto renamed = renameRecording(demo, "  Launch \n", 99);
    ASSERT_TRUE(renamed) << renamed.error();
    EXPECT_EQ(renamed.value(), dir / "Launch.quellcast");
    EXPECT_TRUE(fs::exists(dir / "Launch.quellcast" / "screen.mov"));
    EXPECT_FALSE(fs::exists(demo));
    // Compares the whole map, so an entry left behind under the old path would fail too.
    EXPECT_EQ(readOpenedStamps(), (std::map<std::string, double>{{(dir / "Launch.quellcast").string(), 42.0}}));

    // A plain folder keeps having no extension; without a stamp it is stamped now.
    const auto plain = makeAgedRecording(dir / "Old Take");
    ASSERT_TRUE(renameRecording(plain, "Older Take", 99));
    EXPECT_EQ(readOpenedStamps().at((dir / "Older Take").string()), 99.0);
}

TEST_F(RecordingFiles, RenamingRefusesWithoutChangingAnything)
{
    const auto demo = makeAgedRecording(dir / "Demo.quellcast");
    makeAgedRecording(dir / "Other.quellcast");
    // Five of the cases share this text. Three blanks belong to them because the name is trimmed
    // first, which leaves it empty.
    const std::string invalid = "A name can't be empty, start with a dot, or contain / or :.";
    const struct {
        const char* name;
        std::string problem;
    } cases[] = {
        {"", invalid}, {"   ", invalid}, {".hidden", invalid}, {"a/b", invalid}, {"a:b", invalid},
        {"Other", "There's already a recording named \u201cOther\u201d."},
        {" Other ", "There's already a recording named \u201cOther\u201d."},
    };
    // All cases use the same `demo`, which works only because a refusal leaves the folder where it
    // is.
    for (const auto& [name, problem] : cases) {
        const auto result = renameRecording(demo, name, 1);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error(), problem) << name;
    }
    // The same name is nothing to do.
    const auto same = renameRecording(demo, "Demo", 1);
    // An unchanged name succeeds and gives back the old path; it doesn't run into the "already a
    // recording" refusal by finding itself.
    ASSERT_TRUE(same);
    EXPECT_EQ(same.value(), demo);
    EXPECT_TRUE(fs::exists(demo / "screen.mov"));
    EXPECT_TRUE(fs::exists(dir / "Other.quellcast" / "screen.mov"));
}

TEST_F(RecordingFiles, ALetterCaseChangeNeverReplacesAnotherFolder)
{
    const auto demo = makeAgedRecording(dir / "Demo.quellcast");
    // This disk tells letter cases apart, so "demo" may be another recording.
    const auto other = makeAgedRecording(dir / "demo.quellcast");
    // Both folders hold screen.mov and cursor.cast, so this file is what tells `other` from `demo`
    // if one were to replace the other.
    std::ofstream(other / "edits.cast") << "keep";
    const auto refused = renameRecording(demo, "demo", 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "There's already a recording named \u201cdemo\u201d.");
    EXPECT_TRUE(fs::exists(other / "edits.cast"));
    EXPECT_TRUE(fs::exists(demo / "screen.mov"));

    // With nothing in the way, a change of letter case alone is a real rename, not the
    // nothing-to-do of an unchanged name.
    fs::remove_all(other);
    const auto renamed = renameRecording(demo, "DEMO", 1);
    ASSERT_TRUE(renamed) << renamed.error();
    EXPECT_TRUE(fs::exists(dir / "DEMO.quellcast" / "cursor.cast"));
}

TEST_F(RecordingFiles, TrashSparesBusyFoldersAndGoesOnAfterAFailure)
{
    const auto a = makeAgedRecording(dir / "A.quellcast");
    const auto busy = makeAgedRecording(dir / "Busy.quellcast");
    const auto stuck = makeAgedRecording(dir / "Stuck.quellcast");
    const auto b = makeAgedRecording(dir / "B.quellcast");
    writeOpenedStamps({{a.string(), 1}, {busy.string(), 2}, {stuck.string(), 3}, {b.string(), 4}});
    std::vector<fs::path> moved;
    // Stands in for the desktop's Trash: it notes the folder and leaves it on disk, or fails for
    // `stuck`. The stamps checked below therefore follow what the mover answers, not whether the
    // folder still exists.
    const auto mover = [&](const fs::path& folder) -> Result<void, std::string> {
        if (folder == stuck)
            return fail(std::string("the disk is read-only"));
        moved.push_back(folder);
        return {};
    };
    // The result counts the folders that were moved. `busy` is never handed to the mover, `stuck`
    // fails, and `b`, which comes after the failure, still goes: 2 of 4.
    EXPECT_EQ(moveRecordingsToTrash({a, busy, stuck, b}, {busy}, mover), 2);
    EXPECT_EQ(moved, (std::vector<fs::path>{a, b}));
    // A stamp goes only with a folder that was moved; the spared one and the failed one keep
    // theirs.
    EXPECT_EQ(readOpenedStamps(), (std::map<std::string, double>{{busy.string(), 2}, {stuck.string(), 3}}));
}

} // namespace
} // namespace qc::shell
