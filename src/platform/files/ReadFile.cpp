#include "platform/files/ReadFile.h"

#include <cerrno>
#include <cstdio>

namespace qc::files {

Result<std::string, std::error_code> readFile(const std::filesystem::path& path)
{
    std::FILE* input = std::fopen(path.c_str(), "rbe");
    if (!input)
        return fail(std::error_code(errno, std::system_category()));
    std::string bytes;
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, input)) > 0)
        bytes.append(buffer, count);
    const int error = std::ferror(input) ? errno : 0;
    std::fclose(input);
    if (error != 0)
        return fail(std::error_code(error, std::system_category()));
    return bytes;
}

} // namespace qc::files
