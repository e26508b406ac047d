#pragma once

#include "base/Result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qc::files {

// Replaces the file at `path` with `bytes` so that a reader in any process sees either the old
// content or the new one, never a part, and a crash or power cut leaves one of the two whole.
// The folder must exist. A regular file replaced keeps its permission bits, less the right of
// group and others to write; a new file, and one that replaces a link or anything else, is 0600
// (less the umask): the user's alone. On failure the old file is untouched and the error is a sentence for
// the user. Any thread.
//
// `stillWanted`, when given, is asked once the new content is safely on disk, immediately before
// it replaces the file; when it answers false nothing is replaced and the write fails. A writer
// that merged its content with the file's uses it to check that the file has not changed since.
//
// Temporary files that writers killed mid-write left in the folder, named as this function
// names them and older than `leftoverAge`, are removed on the way.
Result<void, std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                          const std::function<bool()>& stillWanted = {});

// How old a temporary file of ours must be before a write in its folder takes it for a leftover:
// far longer than any write takes, since its time changes with every block written.
inline constexpr std::chrono::minutes leftoverAge{5};

// Whether a name is one of the temporary names `writeAtomically` gives:
// ".<name>.tmp-<process>-<count>-<random>".
bool isTemporaryName(std::string_view name);

} // namespace qc::files
