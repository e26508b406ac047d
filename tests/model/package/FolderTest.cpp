/*
 * Checks where recordings and their temporary files live, and how a package on disk is recognised,
 * upgraded and reported when its take was cut short. The tests work on real files in a temporary
 * folder and steer the code through environment variables, stored settings and a made-up list of
 * mount roots. RecordingsFolder answers questions about places: the chosen folder, whether its
 * disk is there, and which scratch folder is on the right volume. RecordingProject works on a
 * package, and its isRecording() can change the files it looks at, so the order of calls matters
 * in those tests.
 */
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "platform/files/PrivateFiles.h"
#include "base/folders/StandardLocations.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using qc::RecordingProject;
using qc::RecordingsFolder;
using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Replaces any earlier content. The stream closes within the statement, so the file is complete
// when this returns. The parent folder must already exist.
void writeText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison rather than an exception.
std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(RecordingsFolder, CurrentFollowsTheChosenFolderSetting)
{
    TempDir home;
    // Both variables point into the temporary folder before any setting or folder is asked for.
    // The user's own settings stay out of it, and the standard folder can be predicted from HOME.
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    auto& settings = qc::SettingsStore::application();
    const fs::path standard = home / "Videos/Quellcast";

    // An empty setting counts as none. Paths are tidied as text: "Rec/./takes/../" becomes "Rec"
    // although neither folder exists, and a trailing slash does not make the standard folder a
    // custom one. A tilde is not expanded, so "~/Rec" is a relative path under the current folder.
    struct Case {
        std::optional<std::string> stored;
        fs::path current;
    } cases[] = {
        {std::nullopt, standard},
        {"", standard},
        {(home / "Rec/./takes/../").string(), home / "Rec"},
        {standard.string() + "/", standard},
        {"~/Rec", fs::current_path() / "~/Rec"},
    };
    for (const auto& c : cases) {
        // The store keeps its values from row to row, so the absent case has to remove the key.
        if (c.stored)
            settings.set(RecordingsFolder::setting, *c.stored);
        else
            settings.remove(RecordingsFolder::setting.key);
        EXPECT_EQ(RecordingsFolder::standard(), standard);
        EXPECT_EQ(RecordingsFolder::current(), c.current) << c.stored.value_or("<absent>");
        bool custom = c.current != standard;
        EXPECT_EQ(RecordingsFolder::isCustom(), custom);
        // The standard folder comes first and is always listed. A custom one is added only when it
        // differs, so no folder appears twice.
        std::vector<fs::path> all{standard};
        if (custom)
            all.push_back(c.current);
        EXPECT_EQ(RecordingsFolder::all(), all);
    }
}

TEST(RecordingsFolder, ReachabilityOfFoldersOnExternalDisks)
{
    TempDir dir;
    const fs::path media = dir / "media/ana";
    fs::create_directories(media / "Backup");
    // The system volume is the temporary folder's own: a folder under it is a leftover.
    qc::files::MountRoots roots{{media, dir / "mnt"}, dir.path()};

    // The Backup folder exists but lies on the same volume as the system root, so it is taken for
    // the empty mount point of a disk that is away. A check for existence alone would accept it.
    const fs::path onBackup = media / "Backup/Recordings";
    auto away = RecordingsFolder::checkReachable(onBackup, roots);
    ASSERT_FALSE(away);
    EXPECT_EQ(away.error().message, "The disk “Backup” isn't connected, so there's nowhere to save the recording (" +
                                        onBackup.string() +
                                        "). Connect it, or pick another Recordings folder in Settings ▸ Recordings.");
    EXPECT_FALSE(RecordingsFolder::checkReachable(media / "Backup", roots));
    // Under a mount root, a disk folder that does not exist at all is refused as well.
    EXPECT_FALSE(RecordingsFolder::checkReachable(dir / "mnt/usb/x", roots));
    // The path as given is quoted, not its standard form.
    const fs::path roundabout = media / "Backup/x/../Recordings";
    EXPECT_NE(RecordingsFolder::checkReachable(roundabout, roots).error().message.find(roundabout.string()),
              std::string::npos);

    // The mount root itself names no disk, and a path outside the roots is not judged as one, so
    // both pass even when the folder does not exist.
    EXPECT_TRUE(RecordingsFolder::checkReachable(media, roots));
    EXPECT_TRUE(RecordingsFolder::checkReachable(dir / "elsewhere/Recordings", roots));

    // Against a system volume the folder is not on, the disk counts as mounted.
    roots.systemRoot = "/proc";
    EXPECT_TRUE(RecordingsFolder::checkReachable(onBackup, roots));
    EXPECT_FALSE(RecordingsFolder::checkReachable(media / "Other/Recordings", roots));
}

TEST(RecordingsFolder, ScratchStaysOnTheRecordingsVolume)
{
    TempDir dir;
    const fs::path package = dir / "Recordings/Take.quellcast";
    {
        // HOME and the package share a volume here, so the private scratch folder serves. The
        // package does not exist yet, and asking about it must not create it or its parent.
        ScopedEnv home("HOME", dir.path().string());
        EXPECT_FALSE(RecordingsFolder::onOtherVolume(package));
        EXPECT_EQ(RecordingsFolder::scratch(package), qc::files::privateScratchFolder());
        EXPECT_EQ(RecordingsFolder::scratch(std::nullopt), qc::files::privateScratchFolder());
        EXPECT_FALSE(fs::exists(dir / "Recordings"));
    }
    {
        // A home folder on another file system puts the package "on another volume".
        ScopedEnv home("HOME", "/proc");
        // The package is created first because its scratch folder is made inside it.
        fs::create_directories(package);
        EXPECT_TRUE(RecordingsFolder::onOtherVolume(package));
        EXPECT_EQ(RecordingsFolder::scratch(package), package / ".tmp");
        EXPECT_TRUE(fs::is_directory(package / ".tmp"));
        // The mask leaves only the read, write and execute bits for owner, group and others. Only
        // the owner may have them, as scratch files hold parts of a recording.
        EXPECT_EQ(fs::status(package / ".tmp").permissions() & fs::perms::all, fs::perms::owner_all);
    }
}

TEST(RecordingsFolder, APackagesScratchFolderGoesWithItsLastFile)
{
    TempDir dir;
    // Clean-up applies to a ".tmp" folder inside a package. Two files are needed to show that the
    // folder stays until the last one goes.
    const fs::path scratch = dir / "Take.quellcast" / ".tmp";
    fs::create_directories(scratch);
    std::ofstream(scratch / "a.wav") << "a";
    std::ofstream(scratch / "b.wav") << "b";
    RecordingsFolder::removeScratchFile(scratch / "a.wav");
    EXPECT_TRUE(fs::exists(scratch / "b.wav")) << "another user's file stays, and its folder";
    RecordingsFolder::removeScratchFile(scratch / "b.wav");
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_TRUE(fs::exists(dir / "Take.quellcast"));
    RecordingsFolder::keepScratch(scratch);
    EXPECT_TRUE(fs::is_directory(scratch)) << "made again for the next file";
    RecordingsFolder::releaseScratch(scratch);
    EXPECT_FALSE(fs::exists(scratch)) << "given back with nothing written";

    // Any other folder is never removed nor made, however empty.
    const fs::path other = dir / "tmp";
    fs::create_directories(other);
    std::ofstream(other / "c.wav") << "c";
    // The file is still deleted in an ordinary folder; only the folder around it is spared.
    RecordingsFolder::removeScratchFile(other / "c.wav");
    EXPECT_FALSE(fs::exists(other / "c.wav"));
    EXPECT_TRUE(fs::is_directory(other));
    RecordingsFolder::releaseScratch(other);
    EXPECT_TRUE(fs::is_directory(other));
    RecordingsFolder::keepScratch(dir / "missing");
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(RecordingProject, LegacyFilesAreUpgradedWithoutReplacingCurrentOnes)
{
    TempDir dir;
    const fs::path package = dir / "Old.quellcast";
    fs::create_directories(package);
    writeText(package / "screen.mov", "movie");
    writeText(package / "cursor.json", "pointer");
    writeText(package / "carets-visual.json", "carets");
    // Edits exist under both the old and the current name with different text, which shows which
    // one wins.
    writeText(package / "edits.json", "old edits");
    writeText(package / "edits.cast", "new edits");
    writeText(package / "face.json", "face");

    // This call does the upgrade as well as the check, so it must come before the new names are
    // read.
    EXPECT_TRUE(RecordingProject::isRecording(package));
    EXPECT_EQ(readText(package / "cursor.cast"), "pointer");
    EXPECT_EQ(readText(package / "carets.cast"), "carets");
    EXPECT_EQ(readText(package / "face.cast"), "face");
    EXPECT_EQ(readText(package / "edits.cast"), "new edits");
    // The old edits stay on disk because their new name was taken. The other old files were
    // renamed, so their former names are gone.
    EXPECT_EQ(readText(package / "edits.json"), "old edits");
    EXPECT_FALSE(fs::exists(package / "cursor.json"));
    EXPECT_FALSE(fs::exists(package / "carets-visual.json"));
}

TEST(RecordingProject, ARecordingNeedsTheScreenMovieAndThePointerRecord)
{
    TempDir dir;
    // Both the movie and the pointer record are required, and a camera movie cannot stand in for
    // the screen. The old "cursor.json" counts because the check upgrades it.
    struct Case {
        std::vector<const char*> files;
        bool recording;
    } cases[] = {
        {{"screen.mov", "cursor.cast"}, true},
        {{"screen.mov", "cursor.json"}, true},
        {{"screen.mov"}, false},
        {{"cursor.cast", "camera.mov"}, false},
        {{}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path folder = dir / ("case" + std::to_string(n++));
        fs::create_directories(folder);
        for (const char* file : c.files)
            writeText(folder / file, "x");
        EXPECT_EQ(RecordingProject::isRecording(folder), c.recording) << folder;
    }
    // A folder that does not exist is simply not a recording.
    EXPECT_FALSE(RecordingProject::isRecording(dir / "missing"));
}

// A package left by a take that never ended opens once with the sentence that says so, counting
// what of its journal was left out; a finished take, or the next opening, gets none.
TEST(RecordingProject, ATakeThatNeverEndedSaysSoOnceWithWhatWasLeftOut)
{
    TempDir dir;
    // The shared start puts the first screen frame at 100, so lengths are counted from there: a
    // last sample at 103.25 means 3.25 s, shown as 3.2. It holds one good sample.
    const std::string head = "{\"quellcastPointerJournal\":1}\n{\"firstScreenFrame\":100}\n{\"s\":[100,0.5,0.5,0]}\n";
    const std::string opening = "Recording stopped before the take could be finished (Quellcast crashed or was "
                                "stopped, its display went away, or its disk was full). Everything up to then is kept ";
    // In the second row, the pause from 101 to 100.5 is the one left-out entry, and the final
    // line, cut off in mid-number, is the one unreadable line. The "paused" line is not counted.
    // In the third, broken JSON and an unknown kind of entry both count as unreadable. Wording
    // follows the counts, with "1 line" but "2 lines".
    const struct {
        const char* what;
        std::string journal;
        std::string said; // after the opening words
    } cases[] = {
        {"a whole journal", head + "{\"s\":[103.25,0.5,0.5,0]}\n", "(3.2 s)."},
        {"a pause ending before it starts, a line cut",
         head + "{\"paused\":101}\n{\"pause\":[101,100.5]}\n{\"s\":[104,0.5,0.5,0]}\n{\"s\":[10",
         "(4.0 s). Left out of its pointer record: 1 entry outside the video's time, not finite or pauses of no "
         "length, and 1 line that couldn't be read."},
        {"two unreadable lines", head + "{\"s\":[102,0.5,0.5,0]}\nnot json\n{\"gaze\":1}\n",
         "(2.0 s). Left out of its pointer record: 2 lines that couldn't be read."},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path folder = dir / ("case" + std::to_string(n++) + ".quellcast");
        fs::create_directories(folder);
        writeText(folder / "screen.mov", "no movie: the record keeps all it has");
        writeText(folder / "cursor.journal", c.journal);
        // The folder has no "cursor.cast", yet it is accepted: a journal beside the movie is
        // enough.
        ASSERT_TRUE(RecordingProject::isRecording(folder)) << c.what;
        // Asking uses the message up, so the order of these two calls matters and a caller has to
        // keep the text it gets.
        EXPECT_EQ(RecordingProject::endedEarly(folder), opening + c.said) << c.what;
        EXPECT_EQ(RecordingProject::endedEarly(folder), std::nullopt) << c.what << ": said once";
    }
    // With a finished pointer record and no journal there is nothing to report, even on the first
    // call.
    const fs::path finished = dir / "finished.quellcast";
    fs::create_directories(finished);
    writeText(finished / "screen.mov", "x");
    writeText(finished / "cursor.cast", "x");
    EXPECT_EQ(RecordingProject::endedEarly(finished), std::nullopt);
}
