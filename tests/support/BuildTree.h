#pragma once

#include <filesystem>
#include <string_view>

namespace qc::test {

// The built programs and the checkout's own files, found through the folders ctest hands every
// test in its environment (QC_BUILD_DIR, QC_SOURCE_DIR). Paths are never compiled into a test:
// its objects are then the same in every checkout, and a fresh clone reuses the compile cache
// that an earlier build on the machine left. Both throw when the test runs outside ctest.
std::filesystem::path builtFile(std::string_view relative);
std::filesystem::path sourceFile(std::string_view relative);

// The application's executable as the build made it.
std::filesystem::path quellcastExecutable();

} // namespace qc::test
