#include "platform/files/Volumes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using qc::test::TempDir;
namespace fs = std::filesystem;

TEST(Volumes, ExternalDiskOfAFolderUnderTheMountRoots)
{
    qc::files::MountRoots roots{{"/media/ana", "/run/media/ana", "/mnt/"}, "/"};
    struct Case {
        const char* folder;
        const char* disk;
        const char* mountPoint;
    } cases[] = {
        {"/media/ana/Backup/Recordings", "Backup", "/media/ana/Backup"},
        {"/media/ana/Backup", "Backup", "/media/ana/Backup"},
        {"/run/media/ana/My Disk/a/b", "My Disk", "/run/media/ana/My Disk"},
        {"/mnt/usb/x", "usb", "/mnt/usb"},
        {"/media/ana", nullptr, nullptr},
        {"/media/bob/Backup", nullptr, nullptr},
        {"/mnt", nullptr, nullptr},
        {"/home/ana/Videos/Quellcast", nullptr, nullptr},
        {"/mntx/usb", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto disk = qc::files::externalDiskOf(c.folder, roots);
        if (!c.disk) {
            EXPECT_FALSE(disk) << c.folder;
            continue;
        }
        ASSERT_TRUE(disk) << c.folder;
        EXPECT_EQ(disk->name, c.disk);
        EXPECT_EQ(disk->mountPoint, fs::path(c.mountPoint));
    }
}

TEST(Volumes, ALeftoverFolderOnTheSystemVolumeIsNotAMountedDisk)
{
    TempDir dir;
    fs::create_directories(dir / "media/ana/Backup");
    qc::files::MountRoots roots{{dir / "media/ana"}, dir.path()};
    auto disk = qc::files::externalDiskOf(dir / "media/ana/Backup/Recordings", roots);
    ASSERT_TRUE(disk);
    EXPECT_FALSE(qc::files::isMounted(*disk, roots));

    // Against a system root on another file system the same folder looks like a mounted disk.
    roots.systemRoot = "/proc";
    EXPECT_TRUE(qc::files::isMounted(*disk, roots));

    fs::remove(dir / "media/ana/Backup");
    EXPECT_FALSE(qc::files::isMounted(*disk, roots));
}

TEST(Volumes, VolumeIdTellsFileSystemsApart)
{
    TempDir dir;
    EXPECT_EQ(qc::files::volumeId(dir.path()), qc::files::volumeId(dir.path().parent_path()));
    EXPECT_NE(qc::files::volumeId(dir.path()), qc::files::volumeId("/proc"));
    EXPECT_FALSE(qc::files::volumeId(dir / "missing"));
}
