#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>

namespace qc::files {

// Moves a file or folder to the user's trash (the freedesktop.org trash that file managers
// show), where it can be put back. The error is a sentence for the user. Any thread.
Result<void, std::string> moveToTrash(const std::filesystem::path& path);

} // namespace qc::files
