#include "agent/core/ServerLog.h"

#include "app/log/Log.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace qc::agent {

void serverLog(std::string_view text)
{
    const std::string line = "quellcast mcp: " + std::string(text) + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    Log::write("mcp: " + std::string(text));
}

} // namespace qc::agent
