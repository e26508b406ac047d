#include "shell/app/AppShell.h"

#include "services/crash/SelfTests.h"
#include "services/crash/StartCrashReporting.h"
#include "base/log/Log.h"
#include "services/migration/Migrations.h"
#include "session/model/AppModel.h"
#include "shell/overlays/DesktopInputChecks.h"
#include "shell/overlays/DesktopOverlays.h"
#include "setuplink/StartSetupLink.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/MonitorLevels.h"
#include "shell/app/QuitSignals.h"
#include "shell/app/Recents.h"
#include "shell/app/ShellRecordings.h"
#include "shell/app/ShellWindows.h"
#include "shell/app/SingleInstance.h"
#include "shell/app/UpdateOffer.h"
#include "shell/app/TrayItem.h"
#include "services/updates/AppUpdater.h"
#include "shell/app/BarTeleprompter.h"
#include "shell/app/VoiceModelWatch.h"
#include "speech/models/SpeechModels.h"
#include "platform/settings/SettingsStore.h"
#include "teleprompter/model/TeleprompterModel.h"
#include "teleprompter/panel/TeleprompterPanel.h"
#include "teleprompter/voice/VoiceFollower.h"
#include "capturebar/window/CaptureBar.h"
#include "permissionsui/views/PermissionsWindow.h"
#include "settingsui/SettingsWindow.h"
#include "ui-kit/theme/AppLook.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace qc::shell {

namespace {

// The arguments as the running copy needs them: paths made absolute from this copy's working
// folder, URLs and switches as they are.
QStringList portableArguments(const QStringList& arguments)
{
    QStringList result;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--")) || QUrl(argument).scheme().size() > 1) {
            result << argument;
            continue;
        }
        result << QDir::current().absoluteFilePath(argument);
    }
    return result;
}

// The application's life, from its windows to the end of its event loop; everything it made
// of its own is gone when this returns.
int runShell(QApplication& app)
{
    applyKitLook(app);
    QApplication::setApplicationName(QStringLiteral("Quellcast"));
    QApplication::setOrganizationName(QStringLiteral("Quellcast"));
    QApplication::setDesktopFileName(QStringLiteral("com.tarnwell.Quellcast"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = portableArguments(QApplication::arguments().mid(1));
    SingleInstance instance;
    if (!instance.claim()) {
        Log::write("second copy started (pid " + std::to_string(getpid()) +
                   "): handing over to the running copy and quitting");
        if (const auto error = SingleInstance::forward(arguments)) {
            Log::write("app: couldn't reach the running copy: " + *error);
            Log::flush();
            std::fprintf(stderr, "Quellcast is already running but didn't answer: %s\n", error->c_str());
            return 1;
        }
        Log::flush();
        return 0;
    }

    // Former settings and recordings move over before anything reads them.
    migration::runMigrations();
    crash::startCrashReporting(QApplication::arguments(), &app);
    crash::scheduleSelfTests(QApplication::arguments(), &app);

    AppEngines engines = AppEngines::forDesktop();
    engines.overlays = std::make_unique<DesktopOverlays>();
    auto checks = std::make_unique<DesktopInputChecks>();
    MonitorLevels levels(checks->monitor());
    engines.checks = std::move(checks);
    auto& permissionBackend = *engines.permissions;
    bool relaunch = false;
    auto quitToRelaunch = [&relaunch] {
        relaunch = true;
        QApplication::quit();
    };
    // The one teleprompter: its model (the bar edits its settings) and its panel during takes.
    teleprompter::LiveFollowers followers;
    teleprompter::TeleprompterModel prompter(SettingsStore::application(), followers, nullptr);
    BarTeleprompter teleprompter(prompter);
    teleprompter::TeleprompterPanel prompterPanel(SettingsStore::application());
    ShellWindows windows(permissionBackend, teleprompter, quitToRelaunch);
    AppModel model(std::move(engines), windows);
    prompter.setPermissionGate(&model.gate());
    prompter.microphoneID = [&model] { return model.microphoneDeviceID(); };
    windows.setTeleprompter(&prompter, &prompterPanel);
    prompter.prepareVoiceModel();
    VoiceModelWatch voiceModelWatch(speech::SpeechModels::shared(), prompter);
    AppDelegate delegate(model);
    windows.setDelegate(&delegate);
    permissionsui::PermissionsWindow permissions(model.permissionBackend(), quitToRelaunch,
                                                 agent::AgentConfiguration::installed());
    windows.setPermissionsWindow(&permissions);
    ShellRecordings recordings(model, delegate);
    settingsui::SettingsWindow settings(recordings, model.permissionBackend(), quitToRelaunch);
    windows.setSettingsWindow(&settings);

    bar::BarContext context{model, teleprompter, levels};
    context.recents = [] {
        std::vector<std::filesystem::path> folders;
        for (const auto& recent : recentRecordings())
            folders.push_back(recent.folder);
        return folders;
    };
    context.quit = [] { QApplication::quit(); };
    std::unique_ptr<bar::CaptureBar> captureBar(bar::showCaptureBar(context));
    windows.setCaptureBar(captureBar.get());

    setuplink::startSetupLink(model, windows, &app);
    auto& updater = updates::AppUpdater::shared();
    // An update waits while a take runs or an export is written; the session resumes it when
    // the take ends, each window's export watch when its export ends.
    updater.busy = [&model] { return model.isBusy(); };
    updater.offer = offerUpdate;
    updater.start();
    TrayItem tray(model, delegate);

    QObject::connect(&instance, &SingleInstance::opened, &delegate, [&delegate, &model](const QStringList& handed) {
        // Started again with nothing to open, the user is looking for the application: the bar
        // comes back even after Hide Bar, when nothing of it was left on screen.
        if (std::all_of(handed.begin(), handed.end(), [](const QString& item) { return item.startsWith("--"); })) {
            Log::write("app: started again, bringing the capture bar forward");
            model.showCaptureBar();
        }
        delegate.openArguments(handed, QDir::rootPath());
    });
    QTimer::singleShot(0, &delegate, [&delegate, arguments] { delegate.openArguments(arguments, QDir::rootPath()); });

    // Logging out, a service manager stopping the session or Ctrl+C in a terminal quits the way
    // "Quit" does: a running take is stopped and saved first.
    QuitSignals quitSignals([&delegate](int signal) {
        Log::write(std::string("app: ") + QuitSignals::name(signal) + " received, quitting");
        delegate.quit();
    });

    Log::write("app: started (pid " + std::to_string(getpid()) + ")");
    const int status = QApplication::exec();
    if (relaunch) {
        // The new copy must find the bus name free, or it would hand over to this one.
        instance.release();
        Log::write("app: starting again for the new permissions");
        QProcess::startDetached(QApplication::applicationFilePath(), {});
    }
    Log::flush();
    return status;
}

} // namespace

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int status = runShell(app);
    // Work still running on the worker pool may hold the last share of an object of this thread
    // (an editor's model, with its folder watcher); its result is queued to this thread. Waited
    // for here, while the application still takes queued calls, the results are dropped below on
    // this thread. Left to the application's own end, the pool would be waited for after the
    // application is gone, and the last share let go on the worker.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::removePostedEvents(nullptr);
    return status;
}

} // namespace qc::shell
