/*
 * Reads a project's pointer record and keeps the latest few in memory for all callers. A kept
 * record is reused while its path, size and modification time all match. The lock guards the list
 * but isn't held during the read, so a slow file doesn't block other threads.
 */
#include "agent/insight/PointerRecord.h"

#include <filesystem>
#include <list>
#include <mutex>
#include <system_error>

namespace qc::agent {
namespace {

struct Kept {
    std::filesystem::path file;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const CursorTrack> track;
};

constexpr std::size_t keptRecords = 3;
std::mutex keptLock;
std::list<Kept> kept; // most recent first

} // namespace

Result<std::shared_ptr<const CursorTrack>, McpError> pointerRecord(const RecordingProject& project)
{
    const std::filesystem::path file = project.url(RecordingProject::DataFile::cursor);
    std::error_code sizeError;
    std::error_code timeError;
    // Stamped before the read: if the file changes meanwhile, the old stamp won't match next time
    // and the file is read again. Without a stamp the record is neither looked up nor kept.
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    const auto modified = std::filesystem::last_write_time(file, timeError);
    const bool stamped = !sizeError && !timeError;
    if (stamped) {
        std::lock_guard lock(keptLock);
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->file == file && it->size == size && it->modified == modified) {
                // A hit moves to the front, so the one dropped is the least recently used.
                kept.splice(kept.begin(), kept, it);
                return kept.front().track;
            }
    }
    auto read = CursorTrack::read(file);
    if (!read)
        return fail(McpError{read.error().message});
    auto track = std::make_shared<const CursorTrack>(std::move(*read));
    if (stamped) {
        std::lock_guard lock(keptLock);
        // Keeps one entry per file, even when another thread stored it meanwhile.
        std::erase_if(kept, [&](const Kept& entry) { return entry.file == file; });
        kept.push_front(Kept{file, size, modified, track});
        if (kept.size() > keptRecords)
            kept.pop_back();
    }
    return track;
}

} // namespace qc::agent
