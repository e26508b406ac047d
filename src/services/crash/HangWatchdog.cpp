/*
 * Detects a stalled event loop with a timer and a thread that share one atomic time stamp. The
 * timer renews `lastBeat` every 250 ms while the loop runs, and the thread looks at its age every
 * 500 ms. One report goes out per hang, since `reported` is cleared only by a fresh beat.
 */
#include "services/crash/HangWatchdog.h"

#include "services/crash/CrashReporter.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace qc::crash {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto threshold = std::chrono::seconds(2);
std::atomic<Clock::rep> lastBeat{0};

} // namespace

void startHangWatchdog(QObject* mainThreadOwner)
{
    // Set before the thread starts: the initial 0 would read as silence since the clock's epoch.
    lastBeat = Clock::now().time_since_epoch().count();
    auto* beat = new QTimer(mainThreadOwner);
    QObject::connect(beat, &QTimer::timeout, [] { lastBeat = Clock::now().time_since_epoch().count(); });
    beat->start(250);
    std::thread([] {
        bool reported = false;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const auto silent = Clock::now() - Clock::time_point(Clock::duration(lastBeat.load()));
            if (silent < threshold) {
                reported = false;
            } else if (!reported) {
                reported = true;
                CrashReporter::shared().handle(
                    {{"event_id", newEventId()},
                     {"level", "error"},
                     {"platform", "native"},
                     {"exception",
                      {{"values", {{{"type", "App Hanging"}, {"value", "App hanging for at least 2000 ms."}}}}}}});
            }
        }
    }).detach();
}

} // namespace qc::crash
