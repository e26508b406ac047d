#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace qc::files {

// The bytes an ordinary user may still write on the file system that holds `path`, as the
// file system reports them (the blocks kept back for the administrator not counted), or none
// when it cannot be asked (the path is gone). Any thread.
std::optional<std::uint64_t> freeBytes(const std::filesystem::path& path);

// The largest file this process may write: its file-size limit (what `ulimit -f` sets), or
// none when it has none. Any thread.
std::optional<std::uint64_t> fileSizeLimit();

} // namespace qc::files
