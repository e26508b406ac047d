#include "platform/filemanager/FileManager.h"

#include "base/log/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace qc::filemanager {

void revealInFileManager(const std::vector<std::filesystem::path>& items)
{
    if (items.empty())
        return;
    QStringList uris;
    for (const auto& item : items)
        uris << QUrl::fromLocalFile(QString::fromStdString(item.string())).toString();
    auto bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
        auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                   QStringLiteral("ShowItems"));
        call << uris << QString();
        bus.asyncCall(call);
        return;
    }
    const QString parent = QString::fromStdString(items.front().parent_path().string());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(parent)))
        Log::write("file manager: nothing could show " + items.front().parent_path().string());
}

} // namespace qc::filemanager
