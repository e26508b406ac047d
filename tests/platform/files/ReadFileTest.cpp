#include "platform/files/ReadFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using qc::test::TempDir;

TEST(ReadFile, GivesEveryByteOrTheSystemsReason)
{
    TempDir dir;
    // Longer than one read, with NUL bytes and no final newline.
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.push_back(char(i % 251));
    std::ofstream(dir / "data", std::ios::binary) << bytes;
    std::ofstream(dir / "empty", std::ios::binary);

    const auto read = qc::files::readFile(dir / "data");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    const auto empty = qc::files::readFile(dir / "empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, "");

    const auto missing = qc::files::readFile(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
    const auto folder = qc::files::readFile(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), std::errc::is_a_directory);
}

// Whatever stands at a path, the read ends at once: named pipes and devices are refused before
// anything is read, and no file is read past the limit. Each read runs in a child process with
// an alarm, so a reader that waits fails the test instead of hanging it.
TEST(ReadFile, RefusesPipesDevicesAndOversizedFilesWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zeros");
    std::filesystem::create_symlink("/dev/null", dir / "nothing");
    std::ofstream(dir / "large", std::ios::binary) << std::string(5000, 'x');

    struct Case {
        const char* name;
        std::uintmax_t limit;
        std::error_code expected;
    };
    const Case cases[] = {
        {"pipe", qc::files::maxReadSize, qc::files::ReadError::notRegularFile},
        {"zeros", qc::files::maxReadSize, qc::files::ReadError::notRegularFile},
        {"nothing", qc::files::maxReadSize, qc::files::ReadError::notRegularFile},
        {"large", 4999, qc::files::ReadError::tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ::alarm(20);
                const auto read = qc::files::readFile(dir / c.name, c.limit);
                std::_Exit(!read && read.error() == c.expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    const auto whole = qc::files::readFile(dir / "large", 5000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 5000u);
    EXPECT_FALSE(qc::files::readFile(dir / "pipe").error().message().empty());
}

// Files that say they are empty but are not (the system's own under /proc) are read whole, and
// still no further than the limit.
TEST(ReadFile, ReadsFilesWhoseSizeIsNotKnownInAdvance)
{
    const auto status = qc::files::readFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);
    EXPECT_NE(status->find("VmRSS:"), std::string::npos);

    const auto limited = qc::files::readFile("/proc/self/status", 16);
    ASSERT_FALSE(limited);
    EXPECT_EQ(limited.error(), qc::files::ReadError::tooLarge);
}
