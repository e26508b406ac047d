/*
 * Checks where the standard folders land for given environment variables. Each test points HOME at
 * a temporary folder, so the expected paths do not depend on the account running it. The variables
 * must be set before the lookups, which read them anew on each call.
 */
#include "base/folders/StandardLocations.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

TEST(StandardLocations, FollowTheXdgVariablesAtCallTime)
{
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv data("XDG_DATA_HOME", (home / "data").string());
    ScopedEnv cache("XDG_CACHE_HOME", (home / "cache/").string());
    ScopedEnv state("XDG_STATE_HOME", (home / "state").string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    ScopedEnv tmp("TMPDIR", (home / "tmp/").string());

    EXPECT_EQ(qc::files::applicationSupportFolder(), home / "data/Quellcast");
    EXPECT_EQ(qc::files::cachesFolder(), home / "cache/Quellcast");
    EXPECT_EQ(qc::files::logsFolder(), home / "state/Quellcast/Logs");
    EXPECT_EQ(qc::files::settingsFolder(), home / "config/quellcast");
    // TMPDIR ended in a slash. Paths compare element by element, and a trailing slash adds an
    // empty last element, so this holds only if the slash was dropped.
    EXPECT_EQ(qc::files::temporaryFolder(), home / "tmp");
    EXPECT_EQ(qc::files::homeFolder(), home.path());

    // A result remembered from the lookup above would still name the state folder.
    ScopedEnv laterState("XDG_STATE_HOME", (home / "other").string());
    EXPECT_EQ(qc::files::logsFolder(), home / "other/Quellcast/Logs");
}

TEST(StandardLocations, UnsetEmptyOrRelativeVariablesFallBackUnderHome)
{
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv data("XDG_DATA_HOME", "");
    // The XDG rules have relative paths ignored, so this counts as not set.
    ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    ScopedEnv state("XDG_STATE_HOME", "");
    // Now getenv returns null here, whereas the variables set to "" give an empty string; both
    // must fall back.
    unsetenv("XDG_STATE_HOME");
    ScopedEnv config("XDG_CONFIG_HOME", "");

    EXPECT_EQ(qc::files::applicationSupportFolder(), home / ".local/share/Quellcast");
    EXPECT_EQ(qc::files::cachesFolder(), home / ".cache/Quellcast");
    EXPECT_EQ(qc::files::logsFolder(), home / ".local/state/Quellcast/Logs");
    EXPECT_EQ(qc::files::settingsFolder(), home / ".config/quellcast");
}

TEST(StandardLocations, MoviesFolderIsTheUsersVideosFolder)
{
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    // Without a user-dirs.dirs file the answer is Videos, even though that folder does not exist
    // here.
    EXPECT_EQ(qc::files::moviesFolder(), home / "Videos");

    fs::create_directories(home / "config");
    // $HOME is written literally into the file, so the lookup has to expand it.
    std::ofstream(home / "config/user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n";
    fs::create_directories(home / "Filme");
    EXPECT_EQ(qc::files::moviesFolder(), home / "Filme");
}
