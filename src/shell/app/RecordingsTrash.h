#pragma once

#include "base/Result.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qc::shell {

using TrashMover = std::function<Result<void, std::string>(const std::filesystem::path&)>;

// Moves the recordings to the Trash, sparing those in `busy` (open in a window or being
// recorded), and drops their "recentlyOpened" stamps. A folder that cannot be moved is logged
// and left in place. Gives the number moved.
int moveRecordingsToTrash(const std::vector<std::filesystem::path>& folders, const std::set<std::filesystem::path>& busy,
                          const TrashMover& moveToTrash);

} // namespace qc::shell
