#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace qc::editor {

// How long ago the file at `path` was last modified, measured against `now`; none when its
// time cannot be read. Any thread.
inline std::optional<std::chrono::milliseconds> fileAge(const std::filesystem::path& path,
                                                        std::chrono::system_clock::time_point now)
{
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    const auto wall = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(modified));
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - wall);
}

} // namespace qc::editor
