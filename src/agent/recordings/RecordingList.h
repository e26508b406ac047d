#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace qc::agent {

// The rows of list_recordings, newest pointer record first, at most max(limit, 1) of them: id,
// recorded (UTC), length_seconds (of "screen.mov", as get_recording gives it), video_mb, audio, webcam,
// edited. Never fails: what cannot be
// read shows as 0, an empty list or false. Renames nothing. A pointer record whose size and
// modification time are unchanged since an earlier listing, in this process or an earlier one
// (the summaries are kept in the caches folder), is not read again.
// Any thread.
nlohmann::json listRecordings(std::int64_t limit);

} // namespace qc::agent
