/*
 * Walks everything below a folder and adds up the blocks each entry occupies, looking at the stop
 * flag before each entry is measured.
 */
#include "settingsui/FolderSize.h"

#include <sys/stat.h>

namespace qc::settingsui {

namespace fs = std::filesystem;

std::optional<std::int64_t> folderSize(const fs::path& folder, const std::atomic<bool>* cancelled)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    if (error)
        return 0;
    std::int64_t total = 0;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        // A failed step ends the walk; the sum so far is still returned.
        if (error)
            break;
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return std::nullopt;
        // st_blocks counts units of 512 bytes: 8 blocks add 4096.
        struct stat info {};
        if (::lstat(walk->path().c_str(), &info) == 0)
            total += static_cast<std::int64_t>(info.st_blocks) * 512;
    }
    return total;
}

} // namespace qc::settingsui
