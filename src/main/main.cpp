#include "agent/transport/McpServer.h"
#include "platform/memory/FreedMemory.h"
#include "shell/app/AppShell.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails a write like a full disk does, which a take or an
    // export ends cleanly with a sentence, instead of killing the program with its files half
    // written.
    std::signal(SIGXFSZ, SIG_IGN);
    // The sound client library reports on the terminal what it works around by itself (under
    // that limit it cannot size its shared memory and copies the sound instead, saying so for
    // every connection); its reports go to the system log, with ours. Set before any thread
    // starts, and never over the user's own choice.
    ::setenv("PULSE_LOG_SYSLOG", "1", 0);
    qc::platform::keepLargeBlocksApart();
    // Started by an AI agent application: a tool server on standard input and output, with no
    // window and no QApplication.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mcp") == 0)
            return qc::agent::runMcpServer(argc, argv);
    return qc::shell::runApplication(argc, argv);
}
