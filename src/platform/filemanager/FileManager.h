#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qc::filemanager {

// Shows the items selected in the desktop's file manager (the freedesktop FileManager1
// service); without that service, opens the folder holding the first of them. False when
// nothing on this desktop could be asked to show them. Main thread.
bool revealInFileManager(const std::vector<std::filesystem::path>& items);

// The sentence for a folder that no file manager could show.
std::string cannotRevealSentence(const std::filesystem::path& folder);

} // namespace qc::filemanager
