#include "platform/files/Volumes.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qc::files {
namespace {

std::string userName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return {};
}

} // namespace

std::optional<std::uint64_t> volumeId(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_dev);
}

MountRoots MountRoots::system()
{
    MountRoots result;
    std::string user = userName();
    if (!user.empty()) {
        result.roots.push_back(std::filesystem::path("/media") / user);
        result.roots.push_back(std::filesystem::path("/run/media") / user);
    }
    result.roots.push_back("/mnt");
    return result;
}

std::optional<ExternalDisk> externalDiskOf(const std::filesystem::path& folder, const MountRoots& roots)
{
    for (const auto& root : roots.roots) {
        auto rootPart = root.begin();
        auto folderPart = folder.begin();
        while (rootPart != root.end() && folderPart != folder.end() && !rootPart->empty() &&
               *rootPart == *folderPart) {
            ++rootPart;
            ++folderPart;
        }
        // A trailing slash on the root shows up as one empty last component.
        if (rootPart != root.end() && !rootPart->empty())
            continue;
        if (folderPart == folder.end() || folderPart->empty())
            continue;
        return ExternalDisk{folderPart->string(), root / *folderPart};
    }
    return std::nullopt;
}

bool isMounted(const ExternalDisk& disk, const MountRoots& roots)
{
    std::error_code error;
    if (!std::filesystem::is_directory(disk.mountPoint, error))
        return false;
    // An unreadable identity on one side only counts as a different volume; on both, as the same.
    return volumeId(disk.mountPoint) != volumeId(roots.systemRoot);
}

} // namespace qc::files
