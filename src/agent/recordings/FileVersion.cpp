/*
 * Captures a file's identity, size and times with one stat call and compares such captures field
 * by field, which is how KeptPerVersion notices a changed file.
 */
#include "agent/recordings/FileVersion.h"

namespace qc::agent {

namespace {

bool same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FileVersion::operator==(const FileVersion& other) const
{
    // The status change time also catches a rewrite whose modification time was set back
    // afterwards.
    return path == other.path && device == other.device && inode == other.inode && size == other.size
           && same(modified, other.modified) && same(changed, other.changed);
}

std::optional<FileVersion> FileVersion::of(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FileVersion{file, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

} // namespace qc::agent
