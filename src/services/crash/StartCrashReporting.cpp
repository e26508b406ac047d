/*
 * Clears up after the previous run before it arms anything for this one. Crash files found in the
 * pending folder go through `eventFromCrashFile` to the reporter, then the handlers and the
 * watchdog start, and a timer later asks about what is pending.
 */
#include "services/crash/StartCrashReporting.h"

#include "platform/files/PrivateFiles.h"
#include "services/build/BuildChannel.h"
#include "services/crash/ConsentDialog.h"
#include "services/crash/CrashReporter.h"
#include "services/crash/CrashSignals.h"
#include "services/crash/HangWatchdog.h"

#include <QTimer>

namespace qc::crash {

void startCrashReporting(const QStringList& arguments, QObject* owner)
{
    auto& reporter = CrashReporter::shared();
    reporter.offline = BuildChannel::isBeta() && arguments.contains("--test-offline");
    reporter.ask = askForConsent;

    const auto folder = CrashReporter::pendingFolder();
    std::error_code error;
    (void)files::makePrivateFolder(folder);
    // With the error code overloads, a folder that cannot be read ends the loop instead of
    // throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".crash")
            continue;
        if (auto event = eventFromCrashFile(it->path()))
            reporter.handle(std::move(*event));
        // Removed even when it gave no event, so an unusable file is not read again at each
        // launch.
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
    }

    const auto facts = reportFacts();
    installCrashHandlers(folder, "release " + facts["release"].get<std::string>() + "\nenvironment "
                                     + facts["environment"].get<std::string>() + "\n");
    startHangWatchdog(owner);
    QTimer::singleShot(std::chrono::seconds(2), owner, [] { CrashReporter::shared().askAboutPendingReports(); });
}

} // namespace qc::crash
