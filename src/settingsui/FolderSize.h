#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace qc::settingsui {

// The space a folder tree takes on disk (allocated blocks, not content length), counting
// every file and folder below `folder` but not the folder itself, hidden ones included;
// symbolic links count as themselves and are not followed. A folder that cannot be read
// measures 0, an entry that cannot be examined adds 0. Gives none as soon as `cancelled` is
// set, so a walk that nobody waits for any more stops early. Worker thread.
std::optional<std::int64_t> folderSize(const std::filesystem::path& folder, const std::atomic<bool>* cancelled = nullptr);

} // namespace qc::settingsui
