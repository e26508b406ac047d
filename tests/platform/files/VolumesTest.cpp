#include "platform/files/Volumes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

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

// A bind mount of a folder of the system volume shares its device number; the mount table is
// what tells that it is mounted. Mount points with blanks are written with octal escapes there.
TEST(Volumes, AMountPointListedInTheMountTableIsMountedOnTheSameVolume)
{
    TempDir dir;
    fs::create_directories(dir / "mnt/My Disk");
    fs::create_directories(dir / "mnt/leftover");
    std::string escaped = (dir / "mnt").string() + "/My\\040Disk";
    std::ofstream(dir / "mountinfo") << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                     << "96 22 8:1 /home/ana/stick " << escaped
                                     << " rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                     << "97 22 0:50 / " << (dir / "mnt/gone").string() << " rw - tmpfs tmpfs rw\n";
    qc::files::MountRoots roots{{dir / "mnt"}, dir.path(), dir / "mountinfo"};
    struct Case {
        const char* folder;
        bool mounted;
    } cases[] = {
        {"mnt/My Disk/Recordings", true}, // listed, same device as the system root
        {"mnt/leftover/Recordings", false}, // neither listed nor on another device
        {"mnt/gone/Recordings", false},     // listed, but the folder is not there
    };
    for (const auto& c : cases) {
        auto disk = qc::files::externalDiskOf(dir / c.folder, roots);
        ASSERT_TRUE(disk) << c.folder;
        EXPECT_EQ(qc::files::isMounted(*disk, roots), c.mounted) << c.folder;
    }
    // Without a readable table the device numbers decide alone.
    roots.mountTable = dir / "missing";
    EXPECT_FALSE(qc::files::isMounted(*qc::files::externalDiskOf(dir / "mnt/My Disk", roots), roots));
}
