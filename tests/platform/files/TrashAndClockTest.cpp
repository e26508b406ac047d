/*
 * Checks that a trashed folder leaves its place and arrives with its contents in the user's trash,
 * that trashing a missing folder yields a readable error, and that the host clock advances in
 * seconds.
 */
#include "platform/clock/HostClock.h"
#include "platform/files/Trash.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

TEST(Trash, MovesAFolderIntoTheUsersTrash)
{
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path().string());
    // Puts the data folder inside the temporary home, which is why the trashed folder is looked
    // for under data/Trash/files.
    ScopedEnv data("XDG_DATA_HOME", (home / "data").string());
    fs::create_directories(home / "Videos/Take.quellcast");
    std::ofstream(home / "Videos/Take.quellcast/screen.mov") << "x";

    ASSERT_TRUE(qc::files::moveToTrash(home / "Videos/Take.quellcast"));
    EXPECT_FALSE(fs::exists(home / "Videos/Take.quellcast"));
    EXPECT_TRUE(fs::exists(home / "data/Trash/files/Take.quellcast/screen.mov"));

    auto missing = qc::files::moveToTrash(home / "Videos/Gone.quellcast");
    ASSERT_FALSE(missing);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(missing.error().rfind("“Gone.quellcast” couldn't be moved to the Trash", 0), 0u) << missing.error();
}

TEST(HostClock, IsMonotonicSeconds)
{
    double before = qc::HostClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double after = qc::HostClock::now();
    EXPECT_GE(after - before, 0.019);
    EXPECT_GT(before, 0.0);
}
