/*
 * Uses the D-Bus session bus to keep one process in charge and to pass arguments between
 * processes. The process whose claim succeeds on the bus gets later copies' arguments through
 * Open, which passes them on as the opened signal. A process that was refused can send its own
 * with the static forward, which needs no object and no claim.
 */
#include "shell/app/SingleInstance.h"

#include "base/log/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

namespace qc::shell {

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

bool SingleInstance::claim()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Log::write("app: no session bus, so other copies can't hand over to this one");
        return true;
    }
    // The object is registered before the name, so whoever finds the name taken also finds Open
    // behind it. ExportScriptableSlots puts only slots marked Q_SCRIPTABLE on the bus.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Without queueing, a second copy is refused at once instead of inheriting the name later.
    const auto reply = bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

void SingleInstance::release()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The name goes first, the reverse of claim, so the name never points at a missing object.
    bus.unregisterService(serviceName);
    bus.unregisterObject(objectPath);
}

std::optional<std::string> SingleInstance::forward(const QStringList& arguments)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return "There is no session bus to reach the running copy.";
    auto call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, "Open");
    call << arguments;
    // Blocks this thread for at most 10000 ms; a timeout also comes back as an error message.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage().toStdString();
    return std::nullopt;
}

void SingleInstance::Open(const QStringList& arguments)
{
    // The session bus belongs to this user, but a bus can be shared; take orders only from
    // programs of the same user.
    if (calledFromDBus()) {
        // The bus itself is asked for the sender's uid, and a failed lookup counts as a refusal.
        // Direct calls within the process skip this check.
        const auto uid = connection().interface()->serviceUid(message().service());
        if (!uid.isValid() || uid.value() != getuid()) {
            Log::write("app: ignored arguments handed over by another user's program");
            return;
        }
    }
    emit opened(arguments);
}

} // namespace qc::shell
