#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace qc::agent {

// One version of a file: the file a path leads to (links followed) and when and how it was
// last written. What is read from a take's large files is kept under it, so a file replaced,
// written again or grown is read again.
struct FileVersion {
    std::filesystem::path path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileVersion& other) const;

    // None when the file cannot be looked at.
    static std::optional<FileVersion> of(const std::filesystem::path& file);
};

} // namespace qc::agent
