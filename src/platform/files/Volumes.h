#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qc::files {

// The identity of the file system that holds `path` (its device number), or none when the
// path cannot be examined. Two paths with the same identity are on the same volume, so a
// rename between them is cheap and atomic. Any thread.
std::optional<std::uint64_t> volumeId(const std::filesystem::path& path);

// Where removable and external disks appear. A disk is mounted at <root>/<disk name>; when the
// disk is away, the folder may be missing or be a leftover empty folder on the system volume.
struct MountRoots {
    std::vector<std::filesystem::path> roots;
    // The system volume that a leftover folder belongs to.
    std::filesystem::path systemRoot = "/";
    // The kernel's table of mount points (the mountinfo format).
    std::filesystem::path mountTable = "/proc/self/mountinfo";

    // /media/<user>, /run/media/<user> (udisks2 on most desktops) and /mnt.
    static MountRoots system();
};

// An external disk that a folder lies on, by the mount rules above.
struct ExternalDisk {
    std::string name;                   // the <disk> component
    std::filesystem::path mountPoint;   // <root>/<disk>
};

// The external disk that `folder` (absolute, normalised) lies on, or none when it is not below
// one of the mount roots. The mount point itself counts as on the disk; a root alone does not.
std::optional<ExternalDisk> externalDiskOf(const std::filesystem::path& folder,
                                           const MountRoots& roots = MountRoots::system());

// Whether the disk is there: its mount point is a folder that the mount table lists as a mount
// point (a bind mount of a folder of the system volume is one, though it shares that volume's
// device number), or that lies on another volume than the system one.
bool isMounted(const ExternalDisk& disk, const MountRoots& roots = MountRoots::system());

} // namespace qc::files
