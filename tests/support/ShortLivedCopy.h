#pragma once

#include "support/BuildTree.h"
#include "support/EventLoop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qc::test {

// Runs a short-lived copy of the application with the arguments (a link it hands to the running
// one); its exit status, or -1 when it did not end. The wait runs the event loop: the test is
// itself an application on the accessibility bus, and the running application may ask it
// something before it answers the copy.
inline int runCopy(const QStringList& arguments)
{
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedChannels);
    copy.start(QString::fromStdString(quellcastExecutable().string()), arguments);
    if (!waitUntil([&] { return copy.state() == QProcess::NotRunning; }, 120)) {
        // Where it stands, for the failure's reader, when a debugger is at hand.
        const QString debugger = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (!debugger.isEmpty())
            QProcess::execute(debugger, {"-batch", "-p", QString::number(copy.processId()), "-ex", "thread apply all bt"});
        copy.kill();
        copy.waitForFinished(5000);
        return -1;
    }
    return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
}

} // namespace qc::test
