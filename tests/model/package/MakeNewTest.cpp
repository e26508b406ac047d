/*
 * Calls RecordingProject::makeNew with a fallback word, an optional folder and an optional name,
 * then compares the returned package or error with what is really on disk. The tests go from name
 * cleaning and numbering, through refused names and file system failures, to several processes
 * creating packages in one folder at once. Except for the absent disk, they work below a temporary
 * folder. The last two tests look at how the folder itself is chosen and checked.
 */
#include "model/package/RecordingProject.h"
#include "model/package/RecordingsFolder.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using qc::RecordingProject;
using qc::RecordingsFolder;
using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the names go into a set that can be compared
// directly. Subfolders are not entered, and a missing folder throws instead of giving an empty
// set.
std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Checks the shape only: each 'd' stands for one digit and other characters must match exactly, so
// "Recording 2026-99-99 at 99.99.99" would pass too.
bool isDatedName(const std::string& name, const std::string& prefix)
{
    // "<prefix> 2026-12-15 at 14.03.59"
    const std::string shape = " dddd-dd-dd at dd.dd.dd";
    // The length must match before the loop indexes into the name, or a short name would be read
    // past its end.
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0)
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        char c = name[prefix.size() + i];
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // from UTF-8 text can have.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    return true;
}

} // namespace

TEST(RecordingProjectMakeNew, NamesGivenCleanedAndNumbered)
{
    TempDir dir;
    // None of these three levels exists yet, so the first call also has to create the parents.
    const fs::path folder = dir / "not/there/yet";
    std::ofstream(dir / "plain") << "";

    auto first = RecordingProject::makeNew("Recording", folder, std::string(" My Demo.QUELLCAST "));
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(first->folder, folder / "My Demo.quellcast");
    EXPECT_TRUE(fs::is_directory(first->folder));
    EXPECT_TRUE(fs::is_empty(first->folder));

    // A plain file takes a name as well as a package does.
    std::ofstream(folder / "My Demo 2.quellcast") << "not a package";
    // The first package holds "My Demo" and the plain file holds "My Demo 2", so the next free
    // number is 3.
    auto third = RecordingProject::makeNew("Recording", folder, std::string("My Demo"));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->name(), "My Demo 3");
    // Path comparison goes element by element, so this matches only if the "." and the trailing
    // slash are gone from the returned folder.
    auto fourth = RecordingProject::makeNew("Recording", folder / "." / "", std::string("a/b:c"));
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->folder, folder / "a-b-c.quellcast");
}

TEST(RecordingProjectMakeNew, NoUsableNameGivesTheDatedName)
{
    TempDir dir;
    for (std::optional<std::string> name : {std::optional<std::string>(), std::optional<std::string>(" \n"),
                                            std::optional<std::string>(".quellcast"),
                                            std::optional<std::string>("...")}) {
        auto made = RecordingProject::makeNew("Recording", dir.path(), name);
        ASSERT_TRUE(made);
        // Only a one-digit number is cut off, which is enough for four takes. A dated name without
        // a number ends like "03.59", with a digit second to last, and stays whole.
        std::string packageName = made->name();
        // Takes made within one second share the dated name and get numbers.
        if (packageName.size() > 2 && packageName[packageName.size() - 2] == ' ')
            packageName.resize(packageName.size() - 2);
        EXPECT_TRUE(isDatedName(packageName, "Recording")) << made->name();
    }
    EXPECT_EQ(entries(dir.path()).size(), 4u);
}

TEST(RecordingProjectMakeNew, ANameThatCannotBeAFolderMakesNothing)
{
    TempDir dir;
    const fs::path folder = dir / "Recordings";
    // The limit counts bytes with the ten of ".quellcast" included: NAME_MAX - 9 letters come to
    // NAME_MAX + 1. The third name would fit if characters were counted, but its Japanese letters
    // take three bytes each. The explicit length 8 keeps the null character inside the first name.
    struct Case {
        std::string name;
        const char* says;
    } cases[] = {
        {std::string("bad\0name", 8), "because it contains a null character. Choose another name."},
        {std::string(NAME_MAX - 9, 'x'), "because it is too long for a folder name. Choose another name."},
        {std::string(120, 'e') + std::string(70, 'e') + "日本語日本語日本語日本語日本語日本語日本語日本語",
         "because it is too long for a folder name."},
    };
    for (const auto& c : cases) {
        auto made = RecordingProject::makeNew("Recording", folder, c.name);
        ASSERT_FALSE(made) << c.name;
        EXPECT_EQ(made.error().message.rfind("The name “", 0), 0u);
        EXPECT_NE(made.error().message.find(c.says), std::string::npos) << made.error().message;
        // The name is refused before the Recordings folder is created.
        EXPECT_FALSE(fs::exists(folder));
    }

    // The longest name that fits is fine; its second copy would not fit and says so.
    const std::string longest(NAME_MAX - 10, 'y');
    // NAME_MAX - 10 letters plus the extension fill the limit exactly; the " 2" of a second copy
    // goes two bytes over.
    ASSERT_TRUE(RecordingProject::makeNew("Recording", folder, longest));
    auto again = RecordingProject::makeNew("Recording", folder, longest);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().message.find("too long"), std::string::npos);
    EXPECT_EQ(entries(folder).size(), 1u);
}

TEST(RecordingProjectMakeNew, AFileSystemFailureIsASentenceWithItsCode)
{
    TempDir dir;
    // A regular file in the place of a parent folder makes creation fail whatever the user's
    // permissions are.
    std::ofstream(dir / "file") << "";
    auto made = RecordingProject::makeNew("Recording", dir / "file/Recordings", std::string("Demo"));
    ASSERT_FALSE(made);
    EXPECT_TRUE(made.error().code);
    EXPECT_NE(made.error().message.find("couldn't be created"), std::string::npos) << made.error().message;
}

TEST(RecordingProjectMakeNew, TakesStartedAtOnceNeverShareAPackage)
{
    TempDir dir;
    const fs::path folder = dir / "Recordings";
    const int processes = 3;
    const int threads = 3;
    const int each = 8;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        // The fork comes before any worker thread is started here, so each child begins with one
        // thread and makes its own.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::atomic<int> failures{0};
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t) {
                workers.emplace_back([&] {
                    for (int i = 0; i < each; ++i) {
                        if (!RecordingProject::makeNew("Recording", folder, std::string("Demo")))
                            ++failures;
                    }
                });
            }
            for (auto& worker : workers)
                worker.join();
            // _exit skips destructors and exit handlers, so a child neither goes on into the
            // remaining tests nor destroys its copy of dir while the others still work there.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, hence the WIFEXITED check first.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 3 processes x 3 threads x 8 takes give 72 packages: "Demo" and "Demo 2" to "Demo 72".
    // Comparing the whole set also catches skipped numbers and leftovers.
    std::set<std::string> expected{"Demo.quellcast"};
    for (int n = 2; n <= processes * threads * each; ++n)
        expected.insert("Demo " + std::to_string(n) + ".quellcast");
    EXPECT_EQ(entries(folder), expected);
}

TEST(RecordingProjectMakeNew, UsesTheChosenFolderOrTheVideosFolder)
{
    TempDir home;
    // Both variables point into the temporary folder before the settings are asked for, as the
    // default folder expected below is under HOME.
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    auto& settings = qc::SettingsStore::application();

    auto standard = RecordingProject::makeNew("Recording", std::nullopt, std::string("A"));
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->folder, home / "Videos/Quellcast/A.quellcast");

    settings.set(RecordingsFolder::setting, (home / "Elsewhere").string());
    // The name "A" gets no number here, because numbering looks at the target folder alone.
    auto chosen = RecordingProject::makeNew("Recording", std::nullopt, std::string("A"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->folder, home / "Elsewhere/A.quellcast");
}

TEST(RecordingProjectMakeNew, AnAbsentDiskStopsItBeforeTouchingAnything)
{
    auto roots = qc::files::MountRoots::system();
    ASSERT_FALSE(roots.roots.empty());
    const fs::path folder = roots.roots.front() / "QuellcastNoSuchDisk" / "Recordings";
    auto made = RecordingProject::makeNew("Recording", folder, std::string("Demo"));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().message,
              "The disk “QuellcastNoSuchDisk” isn't connected, so there's nowhere to save the recording (" +
                  folder.string() + "). Connect it, or pick another Recordings folder in Settings ▸ Recordings.");
    // Creating the missing folder would put the recording on whichever disk holds the mount root.
    EXPECT_FALSE(fs::exists(roots.roots.front() / "QuellcastNoSuchDisk"));
}
