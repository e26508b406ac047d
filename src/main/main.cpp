#include "app/shell/AgentEntry.h"
#include "app/shell/AppShell.h"

#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mcp") == 0)
            return qc::shell::runAgentServer();
    return qc::shell::runApplication(argc, argv);
}
