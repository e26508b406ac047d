/*
 * Sends one message to two places, building the standard error line whole so that one writeAll
 * call carries it.
 */
#include "agent/core/ServerLog.h"

#include "agent/core/FileDescriptors.h"
#include "base/log/Log.h"

#include <string>
#include <unistd.h>

namespace qc::agent {

void serverLog(std::string_view text)
{
    const std::string line = "quellcast mcp: " + std::string(text) + "\n";
    writeAll(STDERR_FILENO, line);
    Log::write("mcp: " + std::string(text));
}

} // namespace qc::agent
