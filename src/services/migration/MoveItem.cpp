/*
 * Leaves the check and the rename to the kernel as one step where renameat2 supports it; any error
 * other than EINVAL or ENOSYS is returned as it is.
 */
#include "services/migration/MoveItem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace qc::migration {

std::error_code moveItem(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return {errno, std::generic_category()};
    // A file system without the no-replace rename: check, then rename.
    std::error_code error;
    // symlink_status does not follow links, so a dangling link at `to` also counts as taken.
    if (std::filesystem::exists(std::filesystem::symlink_status(to, error)))
        return std::make_error_code(std::errc::file_exists);
    std::filesystem::rename(from, to, error);
    return error;
}

} // namespace qc::migration
