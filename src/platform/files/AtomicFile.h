#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qc::files {

// Replaces the file at `path` with `bytes` so that a reader in any process sees either the old
// content or the new one, never a part, and a crash or power cut leaves one of the two whole.
// The folder must exist. An existing file keeps its permission bits; a new one gets the usual
// 0666 less the umask. On failure the old file is untouched and the error is a sentence for
// the user. Any thread.
Result<void, std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace qc::files
