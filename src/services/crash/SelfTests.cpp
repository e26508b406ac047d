/*
 * Turns command-line switches into deliberate failures that exercise the crash reporting.
 * `scheduleSelfTests` takes the tests from `selfTestsAsked` and queues `runSelfTest` for each on
 * the event loop, so they need a running loop and `owner` alive.
 */
#include "services/crash/SelfTests.h"

#include "base/log/Log.h"
#include "services/build/BuildChannel.h"
#include "services/crash/CrashReporter.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

namespace qc::crash {

std::vector<SelfTest> selfTestsAsked(const QStringList& arguments, bool beta)
{
    std::vector<SelfTest> asked;
    if (!beta)
        return asked;
    // The table's order decides the order of the result, not that of the arguments, and puts the
    // crash last because nothing can run after it.
    const std::pair<SelfTest, QString> switches[] = {{SelfTest::error, QStringLiteral("--test-error")},
                                                     {SelfTest::hang, QStringLiteral("--test-hang")},
                                                     {SelfTest::crash, QStringLiteral("--test-crash")}};
    for (const auto& [test, name] : switches)
        if (arguments.contains(name, Qt::CaseSensitive))
            asked.push_back(test);
    return asked;
}

void runSelfTest(SelfTest test)
{
    switch (test) {
    case SelfTest::error:
        CrashReporter::shared().addBreadcrumb("test error requested");
        Log::write("self-test: sending a test error report");
        CrashReporter::shared().report("test error", "QuellcastTest", int(QDateTime::currentSecsSinceEpoch()));
        break;
    case SelfTest::hang:
        Log::write("self-test: blocking the main thread for 4 s");
        // Longer than the watchdog's two-second threshold plus its 500 ms polling step, so the
        // block is noticed while it lasts.
        QThread::msleep(4000);
        break;
    case SelfTest::crash:
        Log::write("self-test: crashing");
        // qFatal ends the process, so the log line is flushed first.
        Log::flush();
        qFatal("Test crash (--test-crash)");
    }
}

void scheduleSelfTests(const QStringList& arguments, QObject* owner)
{
    // Each one is queued for three seconds after start; queued together, they run in order.
    for (SelfTest test : selfTestsAsked(arguments, BuildChannel::isBeta()))
        QTimer::singleShot(std::chrono::seconds(3), owner, [test] { runSelfTest(test); });
}

} // namespace qc::crash
