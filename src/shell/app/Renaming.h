#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qc::shell {

// Renames a recording folder to `name` (blanks trimmed), keeping its ".quellcast" extension and
// its place. Never replaces another folder: the move is refused when the new name is taken. A
// change of letter case alone goes ahead where the disk sees both names as one folder; where
// the disk tells them apart, only when no folder has the new name. Moves the folder's
// "recentlyOpened" stamp along and writes "renamed <old folder name> to <name>" to the log.
// Gives the folder as it is now (the same folder when the name did not change), or the
// sentence that says what is wrong; nothing has changed after a sentence.
Result<std::filesystem::path, std::string> renameRecording(const std::filesystem::path& folder, std::string_view name,
                                                           double now);

} // namespace qc::shell
