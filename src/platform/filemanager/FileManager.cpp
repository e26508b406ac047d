/*
 * Asks the desktop's file manager service over D-Bus to select the items, and falls back to
 * opening a folder through Qt when the service isn't registered on the session bus.
 */
#include "platform/filemanager/FileManager.h"

#include "base/log/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace qc::filemanager {

bool revealInFileManager(const std::vector<std::filesystem::path>& items)
{
    // Nothing to show counts as success, and the fallback's items.front() needs a list that isn't
    // empty.
    if (items.empty())
        return true;
    QStringList uris;
    for (const auto& item : items)
        uris << QUrl::fromLocalFile(QString::fromStdString(item.string())).toString();
    auto bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value()) {
        auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                   QStringLiteral("ShowItems"));
        call << uris << QString();
        // The reply isn't awaited, so true means that the request was sent, not that a window
        // appeared.
        bus.asyncCall(call);
        return true;
    }
    // Only the first item's folder is opened, even when the items lie in several.
    const QString parent = QString::fromStdString(items.front().parent_path().string());
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(parent)))
        return true;
    Log::write("file manager: nothing could show " + items.front().parent_path().string());
    return false;
}

std::string cannotRevealSentence(const std::filesystem::path& folder)
{
    return "No file manager could be opened to show \"" + folder.string() +
           "\". Open that folder yourself, or install a file manager.";
}

} // namespace qc::filemanager
