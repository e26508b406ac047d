/*
 * Reads and sets one boolean property over D-Bus with blocking calls, reporting a missing bus, an
 * error or a timeout through the return value.
 */
#include "platform/accessibility/AccessibilitySwitch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace qc::accessibility {
namespace {

// The longest a caller can be blocked waiting for a reply, in milliseconds.
constexpr int kTimeoutMs = 500;

QDBusMessage propertiesCall(const char* method)
{
    return QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                          method);
}

} // namespace

std::optional<bool> accessibilityEnabled()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = propertiesCall("Get");
    call << QString("org.a11y.Status") << QString("IsEnabled");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get returns its value wrapped in a D-Bus variant. A reply of another type unwraps to
    // something that is not a bool and gives nothing, not false.
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool setAccessibilityEnabled(bool enabled)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = propertiesCall("Set");
    // Set expects the value as a variant, so the bool is wrapped before it is sent.
    call << QString("org.a11y.Status") << QString("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    // A reply only confirms that the call was accepted; the value is not read back.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace qc::accessibility
