#pragma once

#include <filesystem>
#include <vector>

namespace qc::filemanager {

// Shows the items selected in the desktop's file manager (the freedesktop FileManager1
// service); without that service, opens the folder holding the first of them. Main thread.
void revealInFileManager(const std::vector<std::filesystem::path>& items);

} // namespace qc::filemanager
