#pragma once

#include <map>
#include <string>

namespace qc::shell {

// The "recentlyOpened" setting: a folder's path to when it was last opened, in seconds since
// 1970. A stored value of another form reads as empty; entries that are not numbers are
// skipped.
std::map<std::string, double> readOpenedStamps();
void writeOpenedStamps(const std::map<std::string, double>& stamps);

} // namespace qc::shell
