#include "agent/transport/McpServer.h"
#include "shell/app/AppShell.h"

#include <cstring>

int main(int argc, char** argv)
{
    // Started by an AI agent application: a tool server on standard input and output, with no
    // window and no QApplication.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mcp") == 0)
            return qc::agent::runMcpServer(argc, argv);
    return qc::shell::runApplication(argc, argv);
}
