#pragma once

#include <filesystem>
#include <string>

namespace qc::agent {

// A path an agent gave, with a leading "~" or "~/" taken as the home folder.
std::filesystem::path expandHome(const std::string& path);

} // namespace qc::agent
