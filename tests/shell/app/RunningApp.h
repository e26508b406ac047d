#pragma once

// What the tests see of the running application: its log, and the short-lived copies that hand
// their links to it.
#include "support/BuildTree.h"
#include "platform/settings/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/ShortLivedCopy.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qc::test {

inline std::filesystem::path logFile()
{
    return std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Quellcast" / "Logs" / "Quellcast.log";
}

inline std::string logText()
{
    QFile file(QString::fromStdString(logFile().string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Waits, handling events, until the log says `text`, counting only what was written after its
// first `from` bytes; false after `seconds`.
inline bool logHas(const std::string& text, double seconds = 30, std::size_t from = 0)
{
    return waitUntil(
        [&] {
            const std::string log = logText();
            return log.size() > from && log.find(text, from) != std::string::npos;
        },
        seconds);
}

// Whether this process has started as the running copy: its own line, named by its process id,
// not a line an earlier case's application left in the log.
inline bool logSaysStarted(const QProcess& process, double seconds = 30)
{
    return logHas("app: started (pid " + std::to_string(process.processId()) + ")", seconds);
}

// Keys and carets are followed through the accessibility bus; with it off a take waits for the
// user's answer about it.
inline void enableAccessibility()
{
    QProcess::execute(QStringLiteral("gdbus"),
                      {"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                       "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"});
}

// The user's answer to the question the first record link asks: other programs, such as these
// tests, may start takes with links.
inline void allowRecordLinks()
{
    SettingsStore::application().setValue("recordLinks", "allowed");
}

} // namespace qc::test
