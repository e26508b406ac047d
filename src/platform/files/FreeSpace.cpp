/*
 * Asks the system for the two bounds on writing a file, the disk's free space and the process's
 * own limit.
 */
#include "platform/files/FreeSpace.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

namespace qc::files {

std::optional<std::uint64_t> freeBytes(const std::filesystem::path& path)
{
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // Both factors are widened before multiplying, so narrower field types can't overflow: 1000
    // blocks of 4096 bytes give 4096000.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

std::optional<std::uint64_t> fileSizeLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

} // namespace qc::files
