/*
 * Tests how the progress of several exports, each known by its QObject, becomes one value for the
 * dock. The first tests catch the values in a callback; the last sends them through the launcher
 * entry and hears them again as D-Bus signals. An empty value means that no progress is shown.
 */
#include "services/dockprogress/DockProgress.h"
#include "platform/launcher/LauncherEntry.h"
#include "support/EventLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qc {
namespace {

using Shown = std::vector<std::optional<double>>;

TEST(DockProgress, ShowsTheClampedMeanAndRedrawsOnlyOnHalfPercentSteps)
{
    Shown shown;
    DockProgress dock([&](std::optional<double> p) { shown.push_back(p); });
    QObject first, second;

    dock.update(&first, true, 0.5);
    dock.update(&second, true, 0.25);
    EXPECT_EQ(shown.back(), 0.375);

    // Clamped before averaging: (0.5 + 0) / 2 is 0.25, where the raw value would give 0.2.
    dock.update(&second, true, -0.1); // drawn as empty
    EXPECT_EQ(shown.back(), 0.25);
    dock.update(&first, true, 1.3); // drawn as full
    EXPECT_EQ(shown.back(), 0.5);

    // A finished export leaves the mean rather than counting as full, so only the first remains,
    // clamped from 1.3 to 1.
    dock.update(&second, false, 0);
    EXPECT_EQ(shown.back(), 1.0);
    const auto before = shown.size();
    dock.update(&first, true, 0.5);
    dock.update(&first, true, 0.504);
    EXPECT_EQ(shown.size(), before + 1);
    // Only 0.002 above the previous update but 0.006 above the last drawn value, so it is drawn.
    // Small steps that are skipped still add up.
    dock.update(&first, true, 0.506);
    EXPECT_EQ(shown.size(), before + 2);

    dock.update(&first, false, 1);
    EXPECT_EQ(shown.back(), std::nullopt);
    dock.update(&first, false, 1);
    EXPECT_EQ(shown.size(), before + 3); // cleared once
}

TEST(DockProgress, AnEditorClosedMidExportLeavesTheMean)
{
    Shown shown;
    DockProgress dock([&](std::optional<double> p) { shown.push_back(p); });
    QObject kept;
    auto closing = std::make_unique<QObject>();
    dock.update(&kept, true, 0.2);
    dock.update(closing.get(), true, 0.8);
    EXPECT_EQ(shown.back(), 0.5);
    // Destroying the object is enough to drop its share and redraw; no final update is sent for
    // it.
    closing.reset();
    EXPECT_EQ(shown.back(), 0.2);
    dock.update(&kept, false, 0);
    EXPECT_EQ(shown.back(), std::nullopt);
}

// Hears the launcher-entry signals on the session bus, as a dock does.
class Dock : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString uri;
        bool visible;
        double progress;
    };
    std::vector<Update> updates;

public slots:
    // A property missing from the map reads as false or 0.
    void received(const QString& uri, const QVariantMap& properties)
    {
        updates.push_back({uri, properties.value("progress-visible").toBool(), properties.value("progress").toDouble()});
    }
};

TEST(DockProgress, TheLauncherEntrySignalCarriesTheMeanAndIsCleared)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "dock");
    ASSERT_TRUE(bus.isConnected());
    Dock dockSide;
    // The empty service and path match any sender and any object, so only the interface and signal
    // name select.
    ASSERT_TRUE(bus.connect(QString(), QString(), launcher::LauncherEntry::interfaceName,
                            launcher::LauncherEntry::signalName, &dockSide, SLOT(received(QString, QVariantMap))));

    launcher::LauncherEntry entry;
    DockProgress progress([&](std::optional<double> p) { entry.showProgress(p); });
    QObject first, second;
    // The four updates give 0.5, then 0.375, then 0.25 when the first ends, then the cleared
    // state.
    progress.update(&first, true, 0.5);
    progress.update(&second, true, 0.25);
    progress.update(&first, false, 1);
    progress.update(&second, false, 1);

    QElapsedTimer clock;
    clock.start();
    // Signals are delivered only while the event loop runs, so it is spun until all four have come
    // or 5 seconds have passed.
    while (dockSide.updates.size() < 4 && clock.elapsed() < 5000)
        test::spinEventLoop(0.02);
    // Must stop the test on failure, as the entries are read by index below.
    ASSERT_EQ(dockSide.updates.size(), 4u);
    EXPECT_EQ(dockSide.updates[1].uri, "application://com.tarnwell.Quellcast.desktop");
    EXPECT_TRUE(dockSide.updates[1].visible);
    EXPECT_DOUBLE_EQ(dockSide.updates[1].progress, 0.375);
    EXPECT_DOUBLE_EQ(dockSide.updates[2].progress, 0.25);
    EXPECT_FALSE(dockSide.updates[3].visible);
    QDBusConnection::disconnectFromBus("dock");
}

} // namespace
} // namespace qc

#include "DockProgressTest.moc"
