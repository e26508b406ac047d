#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace qc::files {

// The whole content of the file at `path`, or the system's reason it could not be read (a
// missing file gives no_such_file_or_directory, a folder is_a_directory). Any thread.
Result<std::string, std::error_code> readFile(const std::filesystem::path& path);

} // namespace qc::files
