/*
 * Reads and discards standard input until fread returns nothing.
 */
#include "app/shell/AgentEntry.h"

#include <cstdio>

namespace qc::shell {

int runAgentServer()
{
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}

} // namespace qc::shell
