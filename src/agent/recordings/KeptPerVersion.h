#pragma once

#include "agent/recordings/FileVersion.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <list>
#include <mutex>
#include <utility>

namespace qc::agent {

// The last few things read from files, each handed out again while its file is still the very
// version it was read from; a file written again, replaced or removed is read afresh. Failures
// are never kept. Any thread.
template <class Facts>
class KeptPerVersion {
public:
    explicit KeptPerVersion(std::size_t capacity) : capacity_(capacity) {}

    // The facts kept for the present version of `file`, else `read(file)` (a Result of Facts),
    // kept when it succeeded and the file did not change while it was read.
    template <class Read>
    auto get(const std::filesystem::path& file, Read read) -> decltype(read(file))
    {
        const auto before = FileVersion::of(file);
        if (before) {
            const std::lock_guard lock(lock_);
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->first == *before) {
                    kept_.splice(kept_.begin(), kept_, it);
                    return kept_.front().second;
                }
        }
        auto result = read(file);
        if (result && before && FileVersion::of(file) == before) {
            const std::lock_guard lock(lock_);
            kept_.remove_if([&](const auto& entry) { return entry.first.path == file; });
            kept_.emplace_front(*before, *result);
            if (kept_.size() > capacity_)
                kept_.pop_back();
        }
        return result;
    }

private:
    const std::size_t capacity_;
    std::mutex lock_;
    std::list<std::pair<FileVersion, Facts>> kept_; // most recent first
};

} // namespace qc::agent
