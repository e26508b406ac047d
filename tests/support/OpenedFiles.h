#pragma once

#include <filesystem>
#include <system_error>

namespace qc::test {

// How many of this process's open file descriptors refer to the file at `path`: for checking
// that a reader was closed or opened again.
inline int timesOpened(const std::filesystem::path& path)
{
    std::error_code error;
    const auto file = std::filesystem::canonical(path, error);
    if (error)
        return 0;
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code gone;
        if (std::filesystem::read_symlink(entry.path(), gone) == file)
            ++opened;
    }
    return opened;
}

} // namespace qc::test
