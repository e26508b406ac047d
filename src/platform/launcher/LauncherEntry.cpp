#include "platform/launcher/LauncherEntry.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace qc::launcher {

LauncherEntry::LauncherEntry(std::string desktopEntry, QDBusConnection bus)
    : desktopEntry_(std::move(desktopEntry)), bus_(std::move(bus))
{
}

QString LauncherEntry::appUri() const
{
    return "application://" + QString::fromStdString(desktopEntry_);
}

void LauncherEntry::showProgress(std::optional<double> progress)
{
    QVariantMap properties;
    properties["progress-visible"] = progress.has_value();
    properties["progress"] = progress.value_or(0.0);
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, signalName);
    signal << appUri() << properties;
    bus_.send(signal);
}

} // namespace qc::launcher
