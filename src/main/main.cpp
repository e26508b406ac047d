#include "agent/transport/McpServer.h"
#include "shell/app/AppShell.h"

#include <csignal>
#include <cstring>

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) then fails a write like a full disk does, which a take or an
    // export ends cleanly with a sentence, instead of killing the program with its files half
    // written.
    std::signal(SIGXFSZ, SIG_IGN);
    // Started by an AI agent application: a tool server on standard input and output, with no
    // window and no QApplication.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mcp") == 0)
            return qc::agent::runMcpServer(argc, argv);
    return qc::shell::runApplication(argc, argv);
}
