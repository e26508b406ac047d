#pragma once

#include <filesystem>
#include <string>

namespace qc::shell {

// Hands a downloaded, verified update to the user: a dialog that names the version and shows
// the package in its folder on request. The running program is never replaced under the user.
void offerUpdate(const std::filesystem::path& package, const std::string& version);

} // namespace qc::shell
