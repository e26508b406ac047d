#pragma once

#include "base/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace qc::files {

// The largest file `readFile` reads unless told otherwise: far above the largest file the
// program itself writes (an hour-long pointer record is about 18 MB), far below what would
// exhaust memory.
inline constexpr std::uintmax_t maxReadSize = std::uintmax_t(256) << 20;

// Why a file was not read, besides the system's own reasons.
enum class ReadError {
    notRegularFile = 1, // a named pipe, a device, a socket: something that is not a file of bytes
    tooLarge,           // larger than the limit the caller gave
};
const std::error_category& readErrorCategory();
std::error_code make_error_code(ReadError error);

// The whole content of the file at `path` (links followed), or the reason it could not be
// read: a missing file gives no_such_file_or_directory, a folder is_a_directory, anything else
// that is not a regular file ReadError::notRegularFile, a file larger than `maxSize` bytes
// ReadError::tooLarge. It never waits on a pipe or a device and never reads without end, so
// files that other programs or damaged disks put in our places cannot hang or exhaust the
// reader. Any thread.
Result<std::string, std::error_code> readFile(const std::filesystem::path& path, std::uintmax_t maxSize = maxReadSize);

} // namespace qc::files

template <>
struct std::is_error_code_enum<qc::files::ReadError> : std::true_type {};
