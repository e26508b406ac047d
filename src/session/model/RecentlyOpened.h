#pragma once

#include <filesystem>

namespace qc {

// Stamps a recording folder as opened at `now` (seconds since 1970) in the "recentlyOpened"
// setting, a map from path to time: entries whose folder is gone are dropped, unless they lie
// on an external disk that may only be away; at most the 300 newest are kept. Main thread.
void markOpened(const std::filesystem::path& folder, double now);

} // namespace qc
