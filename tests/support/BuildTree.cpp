#include "support/BuildTree.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qc::test {

namespace {

std::filesystem::path under(const char* variable, std::string_view relative)
{
    const char* folder = std::getenv(variable);
    if (!folder || !*folder)
        throw std::runtime_error(std::string(variable) + " is not set: run the test through ctest.");
    return std::filesystem::path(folder) / relative;
}

} // namespace

std::filesystem::path builtFile(std::string_view relative)
{
    return under("QC_BUILD_DIR", relative);
}

std::filesystem::path sourceFile(std::string_view relative)
{
    return under("QC_SOURCE_DIR", relative);
}

std::filesystem::path quellcastExecutable()
{
    return builtFile("src/main/quellcast");
}

} // namespace qc::test
