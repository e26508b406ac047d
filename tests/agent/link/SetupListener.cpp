/*
 * Runs a throwaway dbus-daemon and answers setup requests on it. The bus must exist first, since
 * its printed address is what the listener connects to; each signal then passes through the reply
 * function and may end as a file for the asker.
 */
#include "SetupListener.h"

#include "model/setuplink/SetupLink.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace qc::test {

PrivateBus::PrivateBus()
{
    // Without forking, the daemon stays the process that terminate() reaches later.
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(10000))
        throw std::runtime_error("cannot start dbus-daemon");
    // Loops because output may arrive before its line is complete.
    while (!daemon_.canReadLine())
        if (!daemon_.waitForReadyRead(10000))
            throw std::runtime_error("dbus-daemon told no address");
    address_ = daemon_.readLine().trimmed().toStdString();
}

PrivateBus::~PrivateBus()
{
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

SetupListener::SetupListener(const std::string& busAddress, Reply reply)
    : connection_(QDBusConnection::connectToBus(QString::fromStdString(busAddress), QStringLiteral("setup-listener")))
    , reply_(std::move(reply))
{
    EXPECT_TRUE(connection_.isConnected());
    const bool connected = connection_.connect(
        QString(), QString::fromUtf8(setuplink::objectPath.data(), setuplink::objectPath.size()),
        QString::fromUtf8(setuplink::interfaceName.data(), setuplink::interfaceName.size()),
        QString::fromUtf8(setuplink::signalName.data(), setuplink::signalName.size()), this,
        SLOT(setup(QString, QString)));
    EXPECT_TRUE(connected);
}

// Qt keeps connections by name for the whole process; left open, the next listener would be handed
// this one, on a bus already gone.
SetupListener::~SetupListener()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("setup-listener"));
}

void SetupListener::setup(const QString& app, const QString& link)
{
    auto request = setuplink::Request::parse(link.toStdString());
    // Only links that parse are recorded, so tests may parse them again unchecked.
    ASSERT_TRUE(request) << link.toStdString();
    received.push_back({app.toStdString(), link.toStdString()});
    auto bytes = reply_(link.toStdString());
    if (!bytes || !setuplink::isReplyFile(request->replyFile))
        return;
    // Written whole and moved into place, as the application does.
    const auto temporary = request->replyFile.parent_path() / ("." + request->replyFile.filename().string());
    // The temporary stream closes at the end of this statement, so the bytes are out before the
    // rename.
    std::ofstream(temporary) << *bytes;
    std::filesystem::rename(temporary, request->replyFile);
}

} // namespace qc::test
