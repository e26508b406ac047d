#pragma once

#include <filesystem>
#include <system_error>

namespace qc::migration {

// Renames a file or folder, never replacing what is at `to` (an empty folder included), also
// when something appears there between a check and the rename. The error of the rename, if any.
std::error_code moveItem(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace qc::migration
