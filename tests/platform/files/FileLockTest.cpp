/*
 * Checks how long a lock waits for another holder, when it gives up, and when it may create its
 * file. The first lock sits in an optional so that reset() can release it in mid-test.
 */
#include "platform/files/FileLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using qc::files::FileLock;
using qc::test::TempDir;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each lock opens the path anew, so two locks in one process contend as two processes would.
TEST(FileLock, SecondLockWaitsUpToItsLimitWhileTheFirstIsHeld)
{
    TempDir dir;
    // This temporary lock makes the file and is gone at the end of the statement, so the loop
    // finds an existing, free file.
    ASSERT_TRUE(FileLock(dir / "lock", 0ms, FileLock::IfMissing::create).held());
    // A folder can be locked just like a file.
    for (const fs::path& path : {dir.path(), dir / "lock"}) {
        SCOPED_TRACE(path);
        std::optional<FileLock> first;
        first.emplace(path);
        ASSERT_TRUE(first->held());

        EXPECT_FALSE(FileLock(path, 0ms).held());
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(FileLock(path, 100ms).held());
        const auto waited = std::chrono::steady_clock::now() - before;
        EXPECT_GE(waited, 100ms);
        // Deliberately generous, so a busy machine does not fail the test.
        EXPECT_LT(waited, 60s);

        first.reset();
        EXPECT_TRUE(FileLock(path, 0ms).held());
    }
}

TEST(FileLock, UnlimitedWaitTakesTheLockOnceItIsGivenUp)
{
    TempDir dir;
    const fs::path path = dir / "lock";
    std::optional<FileLock> first;
    first.emplace(path, std::nullopt, FileLock::IfMissing::create);
    ASSERT_TRUE(first->held());

    std::atomic<bool> secondHeld{false};
    std::atomic<bool> done{false};
    std::thread second([&] {
        FileLock lock(path);
        secondHeld = lock.held();
        done = true;
    });
    // If the thread starts late, the check below merely passes without proving much; it cannot
    // fail wrongly.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(done) << "the second lock was taken while the first was held";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
}

TEST(FileLock, MissingFileIsMadeOnlyWhenAsked)
{
    TempDir dir;
    const fs::path path = dir / "absent";
    EXPECT_FALSE(FileLock(path, 0ms).held());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(FileLock(path, 0ms, FileLock::IfMissing::create).held());
    EXPECT_TRUE(fs::is_regular_file(path));
    // No time limit is given, yet this must return: the file cannot be made without its folder,
    // and waiting for it would hang.
    EXPECT_FALSE(FileLock(dir / "no folder" / "lock", std::nullopt, FileLock::IfMissing::create).held());
}
