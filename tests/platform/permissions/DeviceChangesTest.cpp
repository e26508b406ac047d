#include "platform/audio/SoundInputChanges.h"
#include "platform/permissions/DeviceAccess.h"
#include "platform/permissions/DeviceChanges.h"

#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace qc::permissions {
namespace {

int run(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments);
}

// What pactl answers, trimmed; empty when it failed.
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A camera plugged in, handed to the user and pulled out, seen in a devices folder of the
// test's own; a file of another name is no camera.
TEST(DeviceChanges, VideoNodesMadeChangedAndRemovedAreTold)
{
    test::TempDir devices;
    int told = 0;
    DeviceChanges changes([&] { ++told; }, devices.path());

    std::ofstream(devices / "video0") << "";
    ASSERT_TRUE(test::waitUntil([&] { return told == 1; })) << "a new video node";
    ::chmod((devices / "video0").c_str(), 0600);
    ASSERT_TRUE(test::waitUntil([&] { return told == 2; })) << "its rights changed";
    std::filesystem::remove(devices / "video0");
    ASSERT_TRUE(test::waitUntil([&] { return told == 3; })) << "the node removed";
}

// The sound server's notices, as they come: an input added (a null sink's monitor), made the
// default, and removed; our own opening of the microphone, which wakes its source, is no change.
TEST(DeviceChanges, TheSoundServerTellsOfItsInputsAndNotOfRecording)
{
    using Change = audio::SoundInputChanges::Change;
    std::mutex lock;
    std::vector<Change> told;
    auto has = [&](Change change, std::size_t from = 0) {
        std::lock_guard hold(lock);
        return std::find(told.begin() + std::ptrdiff_t(std::min(from, told.size())), told.end(), change) != told.end();
    };
    auto count = [&] {
        std::lock_guard hold(lock);
        return told.size();
    };
    audio::SoundInputChanges changes([&](Change change) {
        std::lock_guard hold(lock);
        told.push_back(change);
    });
    // The connection follows the server once a sink loaded after it is told (its monitor is a
    // new input); one loaded before the connection was ready is not, so load until one is.
    QStringList modules;
    for (int i = 0; i < 60 && !has(Change::inputAdded); ++i) {
        modules << pactl({"load-module", "module-null-sink", QStringLiteral("sink_name=watched%1").arg(i)});
        ASSERT_FALSE(modules.last().isEmpty());
        test::waitUntil([&] { return has(Change::inputAdded); }, 2);
    }
    ASSERT_TRUE(has(Change::inputAdded)) << "a new input was not told";
    const QString watched = QStringLiteral("watched%1.monitor").arg(modules.size() - 1);

    ASSERT_EQ(run("pactl", {"set-default-source", "rec_sink.monitor"}), 0);
    const std::size_t opened = count();
    EXPECT_EQ(microphoneAccess(), DeviceAccess::allowed);
    EXPECT_EQ(microphoneAccess(), DeviceAccess::allowed);
    ASSERT_EQ(run("pactl", {"set-default-source", watched}), 0);
    ASSERT_TRUE(test::waitUntil([&] { return has(Change::defaultInput, opened); }))
        << "the new default input was not told";
    // Notices come in the order the server sent them, so one for the opened microphone would
    // have come before this one.
    EXPECT_FALSE(has(Change::inputChanged, opened)) << "opening the microphone counted as a change";

    const std::size_t removing = count();
    for (const QString& module : modules)
        ASSERT_EQ(run("pactl", {"unload-module", module}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return has(Change::inputRemoved, removing); }))
        << "the removed inputs were not told";
    run("pactl", {"set-default-source", "rec_sink.monitor"});
}

// The desktop's accessibility switch turned over and back, on the session bus (setting it to
// what it already is tells nothing).
TEST(DeviceChanges, TheAccessibilitySwitchIsTold)
{
    test::TempDir devices;
    int told = 0;
    DeviceChanges changes([&] { ++told; }, devices.path());
    const QStringList property{"--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method"};
    QProcess get;
    get.start("gdbus", QStringList(property) << "org.freedesktop.DBus.Properties.Get" << "org.a11y.Status"
                                             << "IsEnabled");
    ASSERT_TRUE(get.waitForFinished(60000));
    const bool on = QString::fromUtf8(get.readAllStandardOutput()).contains("true");
    auto set = [&](bool value) {
        return run("gdbus", QStringList{"call"} << property << "org.freedesktop.DBus.Properties.Set" << "org.a11y.Status"
                                                << "IsEnabled" << (value ? "<true>" : "<false>"));
    };
    ASSERT_EQ(set(!on), 0);
    ASSERT_TRUE(test::waitUntil([&] { return told == 1; })) << "the switch turned over";
    ASSERT_EQ(set(on), 0);
    EXPECT_TRUE(test::waitUntil([&] { return told == 2; })) << "the switch turned back";
}

} // namespace
} // namespace qc::permissions
