#include "platform/files/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <set>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using qc::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(AtomicFile, CreatesThenReplacesLeavingNoTemporaryFiles)
{
    TempDir dir;
    const fs::path file = dir / "edits.cast";
    ASSERT_TRUE(qc::files::writeAtomically(file, "first"));
    EXPECT_EQ(readAll(file), "first");

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(qc::files::writeAtomically(file, std::string("sec\0ond", 7)));
    EXPECT_EQ(readAll(file), std::string("sec\0ond", 7));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE(qc::files::writeAtomically(file, ""));
    EXPECT_EQ(readAll(file), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, FailureIsASentenceAndLeavesTheOldFile)
{
    TempDir dir;
    auto missing = qc::files::writeAtomically(dir / "no-such-folder/edits.cast", "x");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("“edits.cast” couldn't be saved"), std::string::npos) << missing.error();
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();

    // A folder in place of the file: the rename fails and the folder stays as it was.
    fs::create_directory(dir / "taken");
    std::ofstream(dir / "taken/inside") << "keep";
    EXPECT_FALSE(qc::files::writeAtomically(dir / "taken", "x"));
    EXPECT_EQ(readAll(dir / "taken/inside"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, ReadersSeeOnlyWholeVersions)
{
    TempDir dir;
    const fs::path file = dir / "settings.json";
    const std::string a(200000, 'a');
    const std::string b(300000, 'b');
    ASSERT_TRUE(qc::files::writeAtomically(file, a));

    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(qc::files::writeAtomically(file, i % 2 ? a : b));
        done = true;
    });
    int reads = 0;
    while (!done || reads == 0) {
        std::string seen = readAll(file);
        ASSERT_TRUE(seen == a || seen == b) << "a torn read of " << seen.size() << " bytes";
        ++reads;
    }
    writer.join();
}

// Writers killed between writing their temporary file and putting it in place leave it behind;
// the next write in that folder removes those old enough to be sure the writer is gone, and
// nothing else.
TEST(AtomicFile, TheNextWriteRemovesOldTemporaryFilesOfKilledWriters)
{
    TempDir dir;
    const fs::path package = dir / "take.quellcast";
    fs::create_directory(package);
    auto killedWriter = [&](const fs::path& folder) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            (void)qc::files::writeAtomically(folder / "edits.cast", "{}", [] {
                ::raise(SIGKILL);
                return true;
            });
            std::_Exit(1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
    };
    auto listing = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    };
    auto age = [](const fs::path& path) {
        fs::last_write_time(path, fs::last_write_time(path) - qc::files::leftoverAge - std::chrono::minutes(1));
    };

    for (int i = 0; i < 3; ++i)
        killedWriter(package);
    std::set<std::string> leftovers = listing(package);
    ASSERT_EQ(leftovers.size(), 3u);
    for (const auto& name : leftovers) {
        EXPECT_TRUE(qc::files::isTemporaryName(name)) << name;
        age(package / name);
    }
    killedWriter(package); // too recent to be taken for a leftover
    const std::set<std::string> recent = [&] {
        std::set<std::string> names = listing(package);
        for (const auto& name : leftovers)
            names.erase(name);
        return names;
    }();
    // Old files that only look like ours stay.
    for (const char* name : {"edits.cast.tmp-1-2-3", ".edits.cast.tmp-1-2", ".edits.cast.tmp-1-2-3x", "notes.txt"}) {
        std::ofstream(package / name) << "keep";
        age(package / name);
    }
    fs::create_directory(package / ".folder.tmp-1-2-3");
    age(package / ".folder.tmp-1-2-3");

    ASSERT_TRUE(qc::files::writeAtomically(package / "cursor.cast", "{}"));
    const std::set<std::string> after = listing(package);
    for (const auto& name : leftovers)
        EXPECT_FALSE(after.count(name)) << name;
    for (const auto& name : recent)
        EXPECT_TRUE(after.count(name)) << name;
    EXPECT_EQ(after.size(), recent.size() + 6); // the recent leftover, five look-alikes, cursor.cast
}

// A writer that merged with the file asks, immediately before the replace, whether the file is
// still what it merged with: when not, nothing is replaced and no temporary file stays.
TEST(AtomicFile, NothingIsReplacedWhenTheWriterNoLongerWantsIt)
{
    TempDir dir;
    const fs::path file = dir / "edits.cast";
    ASSERT_TRUE(qc::files::writeAtomically(file, "old"));
    bool asked = false;
    auto refused = qc::files::writeAtomically(file, "new", [&] {
        asked = true;
        return false;
    });
    EXPECT_TRUE(asked);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
    EXPECT_EQ(readAll(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    ASSERT_TRUE(qc::files::writeAtomically(file, "new", [] { return true; }));
    EXPECT_EQ(readAll(file), "new");
}

// What a replace leaves as the file's mode: a new file, and one that replaces a link or a
// file others may write, is never writable by others, and a link's target lends nothing.
TEST(AtomicFile, ModesComeFromTheFileReplacedNeverFromALinkAndNeverLetOthersWrite)
{
    TempDir dir;
    const mode_t mask = ::umask(022);
    const struct {
        const char* name;
        mode_t before; // 0: no file; S_IFLNK: a link to a 0666 file
        mode_t after;
    } cases[] = {
        {"new", 0, 0600},
        {"private", 0600, 0600},
        {"shared to read", 0644, 0644},
        {"writable by all", 0666, 0644},
        {"group writable", 0660, 0640},
        {"a link to a 0666 file", S_IFLNK, 0600},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / c.name;
        const fs::path target = dir / (std::string(c.name) + ".target");
        if (c.before == S_IFLNK) {
            std::ofstream(target) << "theirs";
            ::chmod(target.c_str(), 0666);
            fs::create_symlink(target, file);
        } else if (c.before) {
            std::ofstream(file) << "old";
            ::chmod(file.c_str(), c.before);
        }
        ASSERT_TRUE(qc::files::writeAtomically(file, "new")) << c.name;
        struct stat info {};
        ASSERT_EQ(::lstat(file.c_str(), &info), 0) << c.name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.name;
        EXPECT_EQ(info.st_mode & 07777, c.after) << c.name;
        if (c.before == S_IFLNK) {
            EXPECT_EQ(readAll(target), "theirs");
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0666));
        }
    }
    ::umask(mask);
}
