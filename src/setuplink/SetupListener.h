#pragma once

#include "setuplink/SetupHandler.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <filesystem>

namespace qc::setuplink {

// Listens on the session bus for the agent server's setup requests and hands them to a
// handler. A request is served only when it names this very executable and comes from a
// process of the same user that runs this very executable (its user and process asked of the
// bus daemon, the process's executable of /proc); anything else is ignored. Main thread.
class SetupListener : public QObject {
    Q_OBJECT
public:
    // `executable` is the path a request must name; empty means this process's own.
    SetupListener(SetupHandler& handler, QDBusConnection bus = QDBusConnection::sessionBus(),
                  std::filesystem::path executable = {}, QObject* parent = nullptr);

    // False when the bus could not be reached; the application then runs without the link.
    bool listening() const { return listening_; }

private slots:
    void received(const QDBusMessage& message);

private:
    SetupHandler& handler_;
    QDBusConnection bus_;
    std::filesystem::path executable_;
    bool listening_ = false;
};

} // namespace qc::setuplink
