/*
 * Receives setup requests as signals on the session bus and passes the accepted ones to
 * SetupHandler. The constructor subscribes, and received checks each message in turn: its shape,
 * the executable it names, the parsed request, then the sender's user and program. A message that
 * fails a check is dropped without a reply.
 */
#include "setuplink/SetupListener.h"

#include "setuplink/Utf8Text.h"

#include "base/log/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <unistd.h>

namespace qc::setuplink {
namespace {

// The executable a process of this user runs; empty when it cannot be told.
std::filesystem::path executableOf(const std::string& process)
{
    std::error_code error;
    // Reading the link fails for a process that has ended. The empty path returned then can't
    // equal executable_, which received has found non-empty before it compares.
    auto path = std::filesystem::read_symlink("/proc/" + process + "/exe", error);
    return error ? std::filesystem::path{} : path;
}

std::filesystem::path executableOf(uint pid)
{
    return pid == 0 ? std::filesystem::path{} : executableOf(std::to_string(pid));
}

std::filesystem::path ownExecutable()
{
    return executableOf(std::string("self"));
}

} // namespace

SetupListener::SetupListener(SetupHandler& handler, QDBusConnection bus, std::filesystem::path executable,
                             QObject* parent)
    : QObject(parent), handler_(handler), bus_(std::move(bus)),
      executable_(executable.empty() ? ownExecutable() : std::move(executable))
{
    // The empty service name accepts the signal from any sender, so the checks in received decide
    // who is heard.
    listening_ = bus_.isConnected()
        && bus_.connect(QString(), utf8Text(objectPath), utf8Text(interfaceName), utf8Text(signalName), this,
                        SLOT(received(QDBusMessage)));
    if (!listening_)
        Log::write("remote setup: the session bus is not reachable, the agent server can't ask this app");
}

void SetupListener::received(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 2 || arguments[0].userType() != QMetaType::QString
        || arguments[1].userType() != QMetaType::QString)
        return;
    // This local comparison comes before the bus queries below; with its own path unknown, the
    // listener accepts nothing.
    if (executable_.empty() || std::filesystem::path(arguments[0].toString().toStdString()) != executable_)
        return;
    auto request = Request::parse(arguments[1].toString().toStdString());
    if (!request)
        return;

    // The call waits for the bus to answer; an invalid reply, as when the sender has already left,
    // is refused like a wrong user.
    const QDBusReply<uint> uid = bus_.interface()->serviceUid(message.service());
    if (!uid.isValid() || uid.value() != ::getuid()) {
        Log::write("remote setup: request from another user ignored");
        return;
    }
    // The path in the signal is only what the sender says; the bus knows the sender's process,
    // and the system knows which executable that process runs.
    const QDBusReply<uint> pid = bus_.interface()->servicePid(message.service());
    if (!pid.isValid() || executableOf(pid.value()) != executable_) {
        Log::write("remote setup: request from another program ignored ("
                   + (pid.isValid() ? executableOf(pid.value()).string() : std::string("its process is gone")) + ")");
        return;
    }
    handler_.receive(*request);
}

} // namespace qc::setuplink
