#include "agent/transport/McpServer.h"

#include <QApplication>
#include <QLabel>

#include <cstring>

int main(int argc, char** argv)
{
    // Started by an AI agent application: a tool server on standard input and output, with no
    // window and no QApplication.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mcp") == 0)
            return qc::agent::runMcpServer(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellcast"));
    QApplication::setOrganizationName(QStringLiteral("Quellcast"));

    QLabel window(QStringLiteral("Quellcast"));
    window.setTextFormat(Qt::PlainText);
    window.setAlignment(Qt::AlignCenter);
    window.setWindowTitle(QStringLiteral("Quellcast"));
    window.resize(480, 240);
    window.show();
    return QApplication::exec();
}
