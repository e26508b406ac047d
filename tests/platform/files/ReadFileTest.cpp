#include "platform/files/ReadFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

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
