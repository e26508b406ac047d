#include "platform/files/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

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
