#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qc::test {

// Every byte of the file at `path`, or nothing when it cannot be read: for checking what a
// test's subject wrote.
inline std::string fileContents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace qc::test
