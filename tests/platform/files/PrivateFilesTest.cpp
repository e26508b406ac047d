/*
 * Checks that private files and the scratch folder are open to the user alone, and that folders
 * other users could tamper with are recognised. The tests set up links, modes and owners on disk,
 * call the functions, and read the resulting modes back with lstat. Some ownership cases need root
 * and are skipped or replaced otherwise.
 */
#include "platform/files/PrivateFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using qc::test::ScopedEnv;
using qc::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Reports on a link itself, not its target. On failure the result is mode_t(-1), which cannot be
// mistaken for a real mode because those are cut to 07777.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

} // namespace

TEST(PrivateFiles, NewFilesAreTheUsersAloneAndNothingPlantedIsFollowed)
{
    TempDir dir;
    const mode_t mask = ::umask(0); // even with nothing masked
    auto made = qc::files::createPrivateFileIn(dir.path(), ".clip.partial-", ".mp4");
    ASSERT_TRUE(made);
    EXPECT_EQ(modeOf(made->path()), 0600u);
    const std::string name = made->path().filename().string();
    EXPECT_TRUE(name.starts_with(".clip.partial-") && name.ends_with(".mp4")) << name;
    // Six characters go between prefix and suffix: 14 + 6 + 4 makes 24.
    EXPECT_EQ(name.size(), std::string(".clip.partial-").size() + 6 + 4) << name;
    auto again = qc::files::createPrivateFileIn(dir.path(), ".clip.partial-", ".mp4");
    ASSERT_TRUE(again);
    EXPECT_NE(again->path(), made->path());

    // The name opens the very file while it is open, after its path has gone.
    const fs::path moved = dir / "moved";
    // A rename leaves the open descriptor on the same file, so a write through openName() must
    // turn up under the new path.
    fs::rename(made->path(), moved);
    // The temporary stream closes at the end of the statement, which flushes the text before it is
    // read back.
    std::ofstream(made->openName()) << "through the descriptor";
    std::ifstream in(moved);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "through the descriptor");

    // A link or a file at the name is neither opened nor changed.
    std::ofstream(dir / "mine") << "keep";
    fs::create_symlink(dir / "mine", dir / "planted");
    auto link = qc::files::createPrivateFile(dir / "planted");
    ASSERT_FALSE(link);
    EXPECT_EQ(link.error(), EEXIST);
    // A dangling link is the telling case: an ordinary create would follow it and make the file it
    // points to.
    fs::create_symlink(dir / "nowhere", dir / "dangling2");
    EXPECT_FALSE(qc::files::createPrivateFile(dir / "dangling2"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    ::umask(mask);
}

TEST(PrivateFiles, ScratchGoesToTheRuntimeFolderOnlyWhenItIsTheUsersAlone)
{
    TempDir home;
    ScopedEnv cache("XDG_CACHE_HOME", (home / "cache").string());
    fs::create_directories(home / "run");
    ::chmod((home / "run").c_str(), 0700);
    {
        // Limited to this block, because the cases further down set XDG_RUNTIME_DIR themselves.
        ScopedEnv runtime("XDG_RUNTIME_DIR", (home / "run").string());
        EXPECT_EQ(qc::files::privateScratchFolder(), home / "run/quellcast");
        EXPECT_EQ(modeOf(home / "run/quellcast"), 0700u);
        // Opened to others meanwhile, it is closed again.
        ::chmod((home / "run/quellcast").c_str(), 0755);
        EXPECT_EQ(qc::files::privateScratchFolder(), home / "run/quellcast");
        EXPECT_EQ(modeOf(home / "run/quellcast"), 0700u);
    }
    const struct {
        const char* why;
        std::string runtime;
    } elsewhere[] = {
        {"unset", ""},
        {"open to others", (home / "shared").string()},
        {"a link in its place", (home / "linked").string()},
    };
    // Writable by everyone with the sticky bit, as /tmp usually is. That is not private enough, so
    // the cache folder is used instead.
    fs::create_directories(home / "shared");
    ::chmod((home / "shared").c_str(), 01777);
    fs::create_directories(home / "linkrun");
    ::chmod((home / "linkrun").c_str(), 0700);
    fs::create_directories(home / "elsewhere");
    fs::create_symlink(home / "elsewhere", home / "linkrun/quellcast");
    for (const auto& [why, runtime] : elsewhere) {
        // The link case uses linkrun, whose own mode is 0700, so only the link at its quellcast
        // entry can cause the fallback. Comparing with a std::string compares the text; two plain
        // char pointers would compare addresses.
        ScopedEnv variable("XDG_RUNTIME_DIR", why == std::string("a link in its place") ? (home / "linkrun").string() : runtime);
        EXPECT_EQ(qc::files::privateScratchFolder(), home / "cache/Quellcast/Scratch") << why;
        EXPECT_EQ(modeOf(home / "cache/Quellcast/Scratch"), 0700u) << why;
    }
    // A runtime folder that is turned down must keep its mode; only the program's own folder gets
    // tightened.
    EXPECT_EQ(modeOf(home / "shared"), 01777u);
    EXPECT_FALSE(fs::exists(home / "shared/quellcast") && modeOf(home / "shared/quellcast") != 0700u);
}

TEST(PrivateFiles, FoldersOthersCanChangeAreNamed)
{
    TempDir dir;
    fs::create_directories(dir / "mine");
    ::chmod((dir / "mine").c_str(), 0755);
    fs::create_directories(dir / "sticky");
    ::chmod((dir / "sticky").c_str(), 01777);
    fs::create_directories(dir / "group");
    ::chmod((dir / "group").c_str(), 0775);
    // An empty result means no objection; otherwise it holds the reason as text.
    EXPECT_FALSE(qc::files::othersCanChange(dir / "mine"));
    // A path that does not exist yet is judged by the nearest folder that does, here mine.
    EXPECT_FALSE(qc::files::othersCanChange(dir / "mine/not/yet"));
    // The sticky bit stops others from removing entries but not from adding them, so the folder
    // still counts as writable.
    EXPECT_EQ(qc::files::othersCanChange(dir / "sticky"), "other users can write in it");
    EXPECT_EQ(qc::files::othersCanChange(dir / "group"), "other users can write in it");
    EXPECT_EQ(qc::files::othersCanChange(dir / "sticky/new"),
              "other users can write in \u201c" + (dir / "sticky").string() + "\u201d, where it would be made");
    EXPECT_EQ(qc::files::othersCanChange("/tmp"), "other users can write in it");
    // Another user's folder: root hands one over, anyone else meets root's own.
    fs::path theirs = "/";
    // Only root may give files away. Everyone else tests against "/", which normally belongs to
    // root.
    if (::getuid() == 0) {
        theirs = dir / "theirs";
        fs::create_directories(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(qc::files::othersCanChange(theirs), "it belongs to another user");
    EXPECT_FALSE(qc::files::ownedByUser(theirs));
    EXPECT_TRUE(qc::files::ownedByUser(dir / "mine"));

    // A link of the user's to their own folder is theirs; one another user owns is not, wherever
    // it points now.
    fs::create_directory_symlink(dir / "mine", dir / "my link");
    // Takes does not exist, so the check goes through the link and ends at mine, which passes.
    EXPECT_FALSE(qc::files::othersCanChange(dir / "my link/Takes"));
    if (::getuid() == 0) {
        fs::create_directory_symlink(dir / "mine", dir / "their link");
        // lchown changes the link itself; chown would follow it and hand over mine instead.
        ASSERT_EQ(::lchown((dir / "their link").c_str(), 65534, 65534), 0);
        EXPECT_EQ(qc::files::othersCanChange(dir / "their link/Takes"),
                  "\u201c" + (dir / "their link").string() + "\u201d on the way to it is a link another user owns");
    }
}
